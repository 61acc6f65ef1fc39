#pragma once

#include "kit/frames/Card.h"

#include <QColor>

class QHBoxLayout;
class SFHead;

// A section card: a heading (icon, title, sub line, tone) with a trailing
// control at the right, then the content (padding 14). The sub line always
// takes its line, also when empty.
class SFSection : public Card {
    Q_OBJECT
public:
    SFSection(const QString& icon, const QString& title, const QString& sub, const QColor& tone,
              QWidget* parent = nullptr);

    // Takes ownership; placed at the trailing end of the heading row.
    void setTrailing(QWidget* trailing);
    QWidget* trailing() const { return m_trailing; }
    SFHead* head() const { return m_head; }

private:
    SFHead* m_head;
    QHBoxLayout* m_top;
    QWidget* m_trailing = nullptr;
};
