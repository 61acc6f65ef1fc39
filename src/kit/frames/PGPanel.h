#pragma once

#include "kit/frames/RoundedFrame.h"

#include <QString>

class QHBoxLayout;
class Label;
class QVBoxLayout;

// A titled panel: a header with the title, an optional sub line and an
// optional accessory at the trailing end, a rule, then the content flush to
// the edges. The kit's rounded frame (8 px, surface fill, 1 px border); the
// content is clipped to the rounded shape inside the border.
class PGPanel : public RoundedFrame {
    Q_OBJECT
public:
    explicit PGPanel(const QString& title, const QString& sub = {}, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSub(const QString& sub); // empty: no sub line

    // Takes ownership; replaces (and deletes) the earlier one. nullptr removes it.
    void setAccessory(QWidget* accessory);
    void setContent(QWidget* content);
    QWidget* accessory() const { return m_accessory; }
    QWidget* content() const { return m_content; }

    Label* titleLabel() const { return m_title; }
    Label* subLabel() const { return m_sub; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateClip();

    Label* m_title;
    Label* m_sub;
    QHBoxLayout* m_header;
    QWidget* m_body;       // holds the content, clipped to the panel's shape
    QVBoxLayout* m_bodyLayout;
    QWidget* m_accessory = nullptr;
    QWidget* m_content = nullptr;
};
