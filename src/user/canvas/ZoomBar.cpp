/*
 * Lays the zoom controls out in one row on a rounded panel and passes each button's click on as a
 * signal of the bar. The bar holds no zoom value: whoever listens to the signals does the zooming
 * and hands the new text back through setLabel(). label() reads that text straight from the label
 * widget, so there is no second copy to keep in step.
 */
#include "user/canvas/ZoomBar.h"
#include "kit/ShownText.h"

#include "kit/PGFont.h"
#include "kit/feedback/PlainTip.h"
#include "user/canvas/SymbolButton.h"
#include "kit/Theme.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QMouseEvent>
#include <QPainter>

namespace {
SymbolButton* zoomButton(const QString& symbol, QWidget* parent)
{
    return new SymbolButton(symbol, 11, QSize(26, 24), Theme::text(), parent);
}
} // namespace

ZoomBar::ZoomBar(QWidget* parent)
    : QWidget(parent),
      m_out(zoomButton(QStringLiteral("minus"), this)),
      m_label(new Label(this)),
      m_in(zoomButton(QStringLiteral("plus"), this)),
      m_reset(zoomButton(QStringLiteral("arrow.counterclockwise"), this))
{
    ShownText::setAccessibleName(m_out, QStringLiteral("Zoom out"));
    ShownText::setAccessibleName(m_in, QStringLiteral("Zoom in"));
    m_reset->setToolTip(plainTip(QStringLiteral("Reset layout")));
    ShownText::setAccessibleName(m_reset, QStringLiteral("Reset layout"));

    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(PGFont::mono(10));
    m_label->setAlignment(Qt::AlignCenter);
    // The fixed width keeps the plus, the divider and the reset from shifting when the text
    // changes length, say from "50%" to "100%".
    m_label->setFixedWidth(44);
    Theme::setTextColor(m_label, Theme::muted());

    auto* divider = new QWidget(this);
    divider->setFixedSize(1, 16);
    Theme::setBackground(divider, Theme::border());

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(0);
    row->addWidget(m_out, 0, Qt::AlignVCenter);
    row->addWidget(m_label, 0, Qt::AlignVCenter);
    row->addWidget(m_in, 0, Qt::AlignVCenter);
    row->addWidget(divider, 0, Qt::AlignVCenter);
    row->addWidget(m_reset, 0, Qt::AlignVCenter);

    connect(m_out, &QAbstractButton::clicked, this, &ZoomBar::zoomOutClicked);
    connect(m_in, &QAbstractButton::clicked, this, &ZoomBar::zoomInClicked);
    connect(m_reset, &QAbstractButton::clicked, this, &ZoomBar::resetClicked);
}

void ZoomBar::setLabel(const QString& text) { m_label->setText(text); }

QString ZoomBar::label() const { return m_label->text(); }

void ZoomBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::border(), 1));
    p.setBrush(Theme::surface());
    // With the 0.5 inset the 1 px border covers whole pixels, and the radius of 7.5 along the
    // middle of the line makes 8 at its outer edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
}

// The bar is not part of the surface: pressing it neither pans nor taps.
void ZoomBar::mousePressEvent(QMouseEvent* e) { e->accept(); }
