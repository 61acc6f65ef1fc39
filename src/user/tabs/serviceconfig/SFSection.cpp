/*
 * Builds the heading row as the first item of the card body, so content added later lands below
 * it. setTrailing swaps the control at its right end; null removes the present one.
 */
#include "user/tabs/serviceconfig/SFSection.h"

#include "user/tabs/serviceconfig/SFHead.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

SFSection::SFSection(const QString& icon, const QString& title, const QString& sub, const QColor& tone,
                     QWidget* parent)
    : Card(std::nullopt, 14, parent)
{
    auto* top = new QWidget(this);
    m_top = new QHBoxLayout(top);
    m_top->setContentsMargins(0, 0, 0, 0);
    m_top->setSpacing(8);
    m_head = new SFHead(icon, title, sub, tone, top);
    m_top->addWidget(m_head, 1);
    m_top->addSpacing(8);
    body()->addWidget(top);
}

void SFSection::setTrailing(QWidget* trailing)
{
    // Deleted later, so a trailing control may replace itself from its own signal.
    if (m_trailing)
        m_trailing->deleteLater();
    m_trailing = trailing;
    if (trailing)
        m_top->addWidget(trailing, 0, Qt::AlignTop);
}
