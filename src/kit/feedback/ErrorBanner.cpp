#include "kit/feedback/ErrorBanner.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

ErrorBanner::ErrorBanner(const QString& text, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    auto* icon = new QLabel(this);
    icon->setPixmap(Icons::pixmap(QStringLiteral("exclamationmark.triangle.fill"), Theme::bad(), 13,
                                  devicePixelRatioF()));
    icon->setFixedSize(13, 13);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("errorText"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_label->setFont(PGFont::system(12));
    Theme::setTextColor(m_label, Theme::text());
    row->addWidget(m_label, 1, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setText(text);
}

void ErrorBanner::setText(const QString& text) { m_label->setText(text); }

QString ErrorBanner::text() const { return m_label->text(); }

void ErrorBanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Theme::drawTinted(p, QRectF(rect()), 8, Theme::bad(), 0.08, 0.30);
}
