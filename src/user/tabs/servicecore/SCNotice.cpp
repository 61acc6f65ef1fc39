#include "user/tabs/servicecore/SCNotice.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "user/tabs/servicecore/SCSymbol.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

SCNotice::SCNotice(const QString& text, const QString& icon, const QColor& tone, QWidget* parent)
    : QWidget(parent), m_tone(tone), m_text(new QLabel(text, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    auto* sym = new SCSymbol(icon, tone, 12, this);
    row->addWidget(sym, 0, Qt::AlignTop);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(PGFont::system(11));
    Theme::setTextColor(m_text, Theme::alpha(Theme::text(), 0.8));
    row->addWidget(m_text, 1);
}

QString SCNotice::text() const { return m_text->text(); }

void SCNotice::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawTinted(p, rect(), 8, m_tone, 0.06, 0.22);
}
