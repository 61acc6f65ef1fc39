/*
 * Makes the code's image once per setText() and keeps it, so a paint only scales and draws it.
 */
#include "kit/controls/QrCode.h"

#include "core/PG.h"

#include <QPainter>
#include <QPainterPath>

QrCode::QrCode(const QString& text, int side, QWidget* parent) : QWidget(parent), m_side(side)
{
    // sizeHint() reads m_side, which the initialiser list has already set; the default side gives
    // 168 + 2 * 8 = 184 px.
    setFixedSize(sizeHint());
    setText(text);
}

void QrCode::setText(const QString& text)
{
    m_image = PG::qr(text);
    update();
}

void QrCode::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.fillPath(card, Qt::white);
    if (m_image.isNull())
        return;
    // Modules stay sharp: no smoothing when the image is scaled.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Smooth edges were needed for the card's round corners; the modules are drawn without them.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect target(kPadding, kPadding, m_side, m_side);
    const QSize fitted = m_image.size().scaled(target.size(), Qt::KeepAspectRatio);
    QRect at(QPoint(0, 0), fitted);
    at.moveCenter(target.center());
    p.drawImage(at, m_image);
}
