#include "kit/frames/TabScroll.h"

#include <QVBoxLayout>

TabScroll::TabScroll(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Let the drawer's background show through.
    viewport()->setAutoFillBackground(false);

    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("tabPage"));
    m_column = new QVBoxLayout(m_page);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(12);
    m_column->addStretch(1);
    setWidget(m_page);
    m_page->setAutoFillBackground(false); // setWidget() turned it on
}

void TabScroll::addWidget(QWidget* w)
{
    // Before the closing stretch, so the items stay at the top.
    m_column->insertWidget(m_column->count() - 1, w);
}

void TabScroll::addLayout(QLayout* layout) { m_column->insertLayout(m_column->count() - 1, layout); }
