#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

// A tinted notice box: an icon in `tone` beside a wrapping text.
class SCNotice : public QWidget {
    Q_OBJECT
public:
    SCNotice(const QString& text, const QString& icon, const QColor& tone, QWidget* parent = nullptr);

    QString text() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor m_tone;
    QLabel* m_text;
};
