#include "user/tabs/serviceops/SOWarn.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

SOWarn::SOWarn(const QString& text, const QString& symbol, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    auto* icon = new QLabel(this);
    icon->setPixmap(Icons::pixmap(symbol, Theme::warn(), 13, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    m_text = new QLabel(text, this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(PGFont::system(12));
    Theme::setTextColor(m_text, Theme::alpha(Theme::warn(), 0.9));
    row->addWidget(m_text, 1);
}

QString SOWarn::text() const { return m_text->text(); }

void SOWarn::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawRounded(p, QRectF(rect()), 8, Theme::alpha(Theme::warn(), 0.06), Theme::alpha(Theme::warn(), 0.2));
}
