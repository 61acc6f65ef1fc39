#pragma once

#include "kit/frames/RoundedFrame.h"

#include <optional>

class QHBoxLayout;
class Label;
class QVBoxLayout;

// A titled panel: an optional header (the title in small capitals, then the
// accessory at the trailing edge) above the content, on the surface colour
// with a hairline border and corner radius 8 (the kit's rounded frame). Without a title there is no
// header at all, not even the accessory.
class Card : public RoundedFrame {
    Q_OBJECT
public:
    explicit Card(const std::optional<QString>& title = std::nullopt, int padding = 16, QWidget* parent = nullptr);

    void setTitle(const std::optional<QString>& title);
    std::optional<QString> title() const { return m_title; }

    // Takes ownership; the previous accessory is deleted once control returns
    // to the event loop.
    void setAccessory(QWidget* accessory);
    QWidget* accessory() const { return m_accessory; }

    // The content column (leading-aligned, 10 px between items).
    QVBoxLayout* body() const { return m_body; }
    void addContent(QWidget* w);

    void setPadding(int padding);
    bool isHeaderShown() const;

private:
    std::optional<QString> m_title;
    QVBoxLayout* m_outer;
    QWidget* m_header;
    QHBoxLayout* m_headerRow;
    Label* m_titleLabel;
    QWidget* m_accessory = nullptr;
    QVBoxLayout* m_body;
};
