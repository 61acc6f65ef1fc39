#pragma once

#include <QWidget>

class QLabel;

// A small spinner and a muted line of text, centred across the full width
// with 30 px above and below.
class SOSpinner : public QWidget {
    Q_OBJECT
public:
    explicit SOSpinner(const QString& text, QWidget* parent = nullptr);
    QString text() const;

private:
    QLabel* m_label;
};
