/*
 * Derives a label type from QLabel and sets a widget's window title from a string.
 */
#include <QLabel>
class Label : public QLabel {};
inline void title(QWidget* w, const QString& t) { w->setWindowTitle(t); }
