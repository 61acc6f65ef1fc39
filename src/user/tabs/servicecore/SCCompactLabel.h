#pragma once

#include <QColor>
#include <QWidget>

class Label;

// A label with its icon (9 px) and title side by side, 3 px apart, on one line.
class SCCompactLabel : public QWidget {
    Q_OBJECT
public:
    SCCompactLabel(const QString& icon, const QString& title, const QColor& color, qreal fontPx,
                   QWidget* parent = nullptr);

    QString title() const;

private:
    Label* m_title;
};
