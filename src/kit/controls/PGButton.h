#pragma once

#include "kit/controls/HeldButton.h"

#include <functional>

class PGBusy;

// The button of the account-level pages: a label in one of five looks, 26 px
// high, as wide as its label. Drawn by PGButtonBody; darker fill while
// pressed, 40 % opacity while disabled, no hover look.
//
// The text follows QAbstractButton: "&&" shows one "&".
class PGButton : public HeldButton {
    Q_OBJECT
public:
    enum class Kind { Ghost, Solid, Danger, Quiet, Lime };

    explicit PGButton(const QString& text, Kind kind = Kind::Ghost, QWidget* parent = nullptr);
    PGButton(const QString& text, Kind kind, std::function<void()> action, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);

    // A symbol drawn before the text in the label colour ("" for none). A
    // button with a symbol and no text is named by its tooltip for screen
    // readers.
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);

    // A small spinner before the text while some work runs.
    bool isBusy() const { return m_busy != nullptr; }
    void setBusy(bool busy);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QSize labelSize() const;
    void placeBusy();

    Kind m_kind;
    QString m_symbol;
    PGBusy* m_busy = nullptr;
    bool m_keyboardFocus = false;
};
