/*
 * Declares a widget that holds a QToolButton pointer and updates from a name.
 */
#include "kit/Held.h"
class Pane : public QWidget {
    QToolButton* m_tool;
    void update(const QString& name);
};
