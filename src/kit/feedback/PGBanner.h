#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class PGIcon;
class Label;

// A message banner: a symbol in the tone, an optional bold title, the message
// (plain text, wrapping, selectable) and, when the caller gives onClose, a
// "Dismiss" button, on a faint tint of the tone, radius 8. The banner never
// hides itself.
//
// Looks: Message, the symbol at the top of the text; Error, the page's error
// banner (ErrorBanner): a 13 px symbol beside full-colour text, centred, no
// taller than it needs; Notice, the core tabs' note (SCNotice): a 12 px
// symbol, 11 px text, a fainter tint; Warning, the logs' note (SOWarn): a
// 13 px symbol and 12 px text in the tone.
class PGBanner : public QWidget {
    Q_OBJECT
public:
    enum class Look { Message, Error, Notice, Warning };

    PGBanner(const QString& text, const QColor& tone, const QString& icon,
             const std::optional<QString>& title = std::nullopt, std::function<void()> onClose = {},
             QWidget* parent = nullptr);
    PGBanner(Look look, const QString& text, const QColor& tone, const QString& icon,
             const std::optional<QString>& title, std::function<void()> onClose, QWidget* parent = nullptr);

    void setText(const QString& text);
    void setTitle(const std::optional<QString>& title);
    void setTone(const QColor& tone);
    void setIcon(const QString& icon);

    Label* textLabel() const { return m_text; }
    Label* titleLabel() const { return m_title; }
    PGIcon* closeButton() const { return m_close; } // nullptr without onClose

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintSymbol();

    Look m_look = Look::Message;
    QColor m_tone;
    QString m_iconName;
    Label* m_icon;
    Label* m_title;
    Label* m_text;
    PGIcon* m_close = nullptr;
};
