#include "kit/controls/PGSegmented.h"

#include "kit/ClickToggle.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {
// One segment: its label, filled faintly when selected; the whole rectangle
// takes clicks.
class Segment : public QAbstractButton {
public:
    Segment(const QString& label, PGSegmented::Look look, QWidget* parent) : QAbstractButton(parent), m_look(look)
    {
        setText(label);
        setFont(PGFont::system(11, QFont::Medium));
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setCheckable(true); // screen readers hear the selection as a checked state
    }
    void setSelected(bool selected)
    {
        if (selected == m_selected)
            return;
        m_selected = selected;
        setChecked(selected);
        update();
    }
    bool selected() const { return m_selected; }
    QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        return {fm.size(Qt::TextSingleLine | Qt::TextShowMnemonic, text()).width() + 16, 22};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void nextCheckState() override {} // the control decides what is selected
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool raised = m_look == PGSegmented::Look::Raised;
        if (m_selected) {
            QPainterPath shape;
            const qreal r = raised ? 4 : 5;
            shape.addRoundedRect(QRectF(rect()), r, r);
            p.fillPath(shape, raised ? Theme::borderStrong() : Theme::alpha(Theme::white(), 0.08));
        }
        p.setFont(font());
        p.setPen(m_selected ? Theme::text() : raised ? Theme::muted() : Theme::faint());
        p.drawText(QRectF(rect()).adjusted(8, 0, -8, 0),
                   Qt::AlignCenter | Qt::TextSingleLine | Qt::TextHideMnemonic, text());
    }

private:
    PGSegmented::Look m_look;
    bool m_selected = false;
};

QString escapedMnemonic(QString s) { return s.replace(QLatin1Char('&'), QLatin1String("&&")); }
} // namespace

PGSegmented::PGSegmented(const QList<Option>& options, const QVariant& value, QWidget* parent)
    : PGSegmented(options, value, Look::Plain, Selects::Itself, parent)
{
}

PGSegmented::PGSegmented(const QList<Option>& options, const QVariant& value, Look look, Selects selects,
                         QWidget* parent)
    : QWidget(parent), m_options(options), m_value(value), m_look(look)
{
    ClickToggle::install();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    row->setSizeConstraint(QLayout::SetFixedSize);
    for (const auto& [optionValue, label] : options) {
        auto* seg = new Segment(escapedMnemonic(label), look, this);
        connect(seg, &QAbstractButton::clicked, this, [this, selects, v = optionValue] {
            if (selects == Selects::ByOwner) {
                if (v != m_value)
                    emit picked(v);
                return;
            }
            setValue(v);
            emit picked(v);
        });
        row->addWidget(seg);
        m_segments.append(seg);
    }
    setValue(value);
}

void PGSegmented::setValue(const QVariant& value)
{
    m_value = value;
    for (int i = 0; i < m_segments.size(); ++i)
        static_cast<Segment*>(m_segments.at(i))->setSelected(m_options.at(i).first == value);
}

bool PGSegmented::isSelected(int index) const
{
    return index >= 0 && index < m_segments.size() && static_cast<Segment*>(m_segments.at(index))->selected();
}

void PGSegmented::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_look == Look::Raised) {
        Theme::drawRounded(p, QRectF(rect()), 6, Theme::raised(), Theme::border());
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 7, 7);
    p.fillPath(shape, Theme::canvas());
    p.setPen(QPen(Theme::border(), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6.5, 6.5);
}
