#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// A small one-line tag. In the muted tone it is light text on a faint white
// fill; in any other tone, text in the tone on the tone at 12 %.
class PGChip : public QWidget {
    Q_OBJECT
public:
    PGChip(const QString& text, const QColor& tone, bool mono = false, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QColor tone() const { return m_tone; }
    void setTone(const QColor& tone);

    QColor textColor() const;
    QColor fillColor() const;

    // The chip drawn by a painted row: its font, size and look.
    static QFont chipFont(bool mono);
    static QSize chipSize(const QString& text, bool mono);
    static void paintChip(QPainter& p, const QRect& rect, const QString& text, const QColor& tone, bool mono);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_tone;
};
