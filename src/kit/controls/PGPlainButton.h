#pragma once

#include "kit/controls/HeldButton.h"

#include <QColor>

class Spinner;

// A button without chrome: an optional symbol and the text in one colour
// and size. While busy a small spinner takes the symbol's place. The text
// shows as given ("&" included) and names the button for screen readers.
class PGPlainButton : public HeldButton {
    Q_OBJECT
public:
    PGPlainButton(const QString& text, const QColor& color, qreal fontPx, const QString& symbol = {},
                  QWidget* parent = nullptr);
    PGPlainButton(const QString& text, const QColor& color, const QFont& font, const QString& symbol = {},
                  QWidget* parent = nullptr);

    // The link look: the text alone, underlined, in `font` and `color`, as
    // large as the text's line and no larger.
    static PGPlainButton* link(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    int symbolPx() const;

    QColor m_color;
    QString m_symbol;
    bool m_busy = false;
    bool m_link = false;
    Spinner* m_spinner = nullptr;
};
