#include "user/mesh/PGMeshStatusPill.h"

#include "core/mesh/PGMesh.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeTone.h"
#include "kit/feedback/PlainTip.h"
#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr int kDot = 6;
constexpr int kGap = 5;
constexpr int kPadX = 7;
constexpr int kPadY = 2;
QFont pillFont() { return PGFont::system(11, QFont::Medium); }
} // namespace

PGMeshStatusPill::PGMeshStatusPill(const QString& status, const std::optional<QString>& reason, QWidget* parent)
    : QWidget(parent)
{
    const PGMesh::Label label = PGMesh::statusPill(status);
    m_title = label.title;
    m_color = Theme::color(label.tone);
    setToolTip(plainTip(reason.value_or(QString())));
    setAccessibleName(m_title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PGMeshStatusPill::sizeHint() const
{
    const QFontMetrics fm(pillFont());
    return {kPadX * 2 + kDot + kGap + fm.horizontalAdvance(m_title), kPadY * 2 + fm.height()};
}

void PGMeshStatusPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawRounded(p, QRectF(rect()), 5, Theme::alpha(m_color, 0.12), Qt::transparent);
    const int cy = height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawEllipse(QRectF(kPadX, cy - kDot / 2.0, kDot, kDot));
    p.setPen(m_color);
    p.setFont(pillFont());
    p.drawText(QRect(kPadX + kDot + kGap, 0, width() - kPadX * 2 - kDot - kGap, height()),
               Qt::AlignVCenter | Qt::AlignLeft, m_title);
}
