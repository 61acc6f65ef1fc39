#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class PGIcon;
class QLabel;

// A message banner: a symbol in the tone, an optional bold title, the message
// (wrapping, selectable) and, when the caller gives onClose, a "Dismiss"
// button. The banner never hides itself.
class PGBanner : public QWidget {
    Q_OBJECT
public:
    PGBanner(const QString& text, const QColor& tone, const QString& icon,
             const std::optional<QString>& title = std::nullopt, std::function<void()> onClose = {},
             QWidget* parent = nullptr);

    void setText(const QString& text);
    void setTitle(const std::optional<QString>& title);
    void setTone(const QColor& tone);
    void setIcon(const QString& icon);

    QLabel* textLabel() const { return m_text; }
    QLabel* titleLabel() const { return m_title; }
    PGIcon* closeButton() const { return m_close; } // nullptr without onClose

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintSymbol();

    QColor m_tone;
    QString m_iconName;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_text;
    PGIcon* m_close = nullptr;
};
