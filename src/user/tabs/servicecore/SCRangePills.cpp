#include "user/tabs/servicecore/SCRangePills.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace {

class Pill : public QAbstractButton {
public:
    Pill(const QString& label, QWidget* parent) : QAbstractButton(parent)
    {
        setText(label);
        setCheckable(true);
        setFont(PGFont::system(10));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return {QFontMetrics(font()).horizontalAdvance(text()) + 14, 18}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isChecked())
            Theme::drawRounded(p, QRectF(rect()), 4, Theme::raised(), QColor());
        if (hasFocus())
            Theme::drawRounded(p, QRectF(rect()), 4, QColor(), Theme::alpha(Theme::brand(), 0.5));
        p.setPen(isChecked() ? Theme::text() : Theme::faint());
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

const QList<QPair<QString, int>>& SCRangePills::ranges()
{
    static const QList<QPair<QString, int>> r{{QStringLiteral("24h"), 24}, {QStringLiteral("7d"), 168},
                                              {QStringLiteral("30d"), 720}};
    return r;
}

SCRangePills::SCRangePills(int hours, QWidget* parent) : QWidget(parent), m_hours(hours)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    for (const auto& [label, h] : ranges()) {
        auto* pill = new Pill(label, this);
        const int value = h;
        connect(pill, &QAbstractButton::clicked, this, [this, value] {
            setHours(value);
            emit picked(value);
        });
        m_pills.append(pill);
        row->addWidget(pill);
    }
    setHours(hours);
}

void SCRangePills::setHours(int hours)
{
    m_hours = hours;
    for (int i = 0; i < m_pills.size(); ++i)
        m_pills.at(i)->setChecked(ranges().at(i).second == hours);
}

void SCRangePills::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawRounded(p, QRectF(rect()), 6, Theme::alpha(Theme::canvas(), 0.6), QColor());
}
