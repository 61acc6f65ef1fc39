#include "user/tabs/database/DBSegmented.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

// One segment: 11 px medium label, 8 px inset across, 22 px high; selected,
// on the strong border colour in a 4 px rounded rectangle.
class Segment : public QAbstractButton {
public:
    Segment(const QString& label, QWidget* parent) : QAbstractButton(parent)
    {
        QString escaped = label;
        escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
        setText(escaped);
        setFont(PGFont::system(11, QFont::Medium));
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setCheckable(true); // screen readers hear the selection as a checked state
    }
    void setSelected(bool selected)
    {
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
    void nextCheckState() override {} // the owner decides what is selected
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_selected) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 4, 4);
            p.fillPath(shape, Theme::borderStrong());
        }
        p.setFont(font());
        p.setPen(m_selected ? Theme::text() : Theme::muted());
        p.drawText(QRectF(rect()).adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextHideMnemonic,
                   text());
    }

private:
    bool m_selected = false;
};

} // namespace

DBSegmented::DBSegmented(const QList<Option>& options, const QVariant& value,
                         std::function<void(const QVariant&)> onChange, QWidget* parent)
    : QWidget(parent), m_options(options), m_value(value), m_onChange(std::move(onChange))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    row->setSizeConstraint(QLayout::SetFixedSize);
    for (const auto& [optionValue, label] : options) {
        auto* seg = new Segment(label, this);
        connect(seg, &QAbstractButton::clicked, this, [this, v = optionValue] {
            if (v == m_value)
                return; // the selected option: nothing to change
            if (m_onChange)
                m_onChange(v);
        });
        row->addWidget(seg);
        m_segments.append(seg);
    }
    setValue(value);
}

void DBSegmented::setValue(const QVariant& value)
{
    m_value = value;
    for (int i = 0; i < m_segments.size(); ++i)
        static_cast<Segment*>(m_segments.at(i))->setSelected(m_options.at(i).first == value);
}

void DBSegmented::setDisabled(bool disabled)
{
    setEnabled(!disabled);
    if (disabled) {
        auto* fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(0.5);
        setGraphicsEffect(fade); // replaces (and deletes) any earlier one
    } else {
        setGraphicsEffect(nullptr);
    }
}

bool DBSegmented::isSelected(int index) const
{
    return index >= 0 && index < m_segments.size() && static_cast<Segment*>(m_segments.at(index))->selected();
}

void DBSegmented::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawRounded(p, QRectF(rect()), 6, Theme::raised(), Theme::border());
}
