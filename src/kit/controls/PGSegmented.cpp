/*
 * A row of segments of which the one matching the current value is shown selected. A click on a
 * segment runs the handler made in the constructor, which either selects through setValue() and
 * emits picked(), or only emits picked() and leaves the selection to the owner. setValue() is
 * where the selection changes: it stores the value and passes the result to each segment. The
 * control paints the frame, and the segments paint their own fill and label on top.
 */
#include "kit/controls/PGSegmented.h"
#include "kit/ShownText.h"

#include "kit/ClickToggle.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"

#include "kit/controls/HeldButton.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {
// One segment: its label, filled faintly when selected; the whole rectangle
// takes clicks.
class Segment : public HeldButton {
public:
    Segment(const QString& label, PGSegmented::Look look, QWidget* parent) : HeldButton(parent), m_look(look)
    {
        // The label must come with its ampersands already doubled, since both measuring and
        // painting in the Plain and Raised looks read "&" as a mnemonic mark.
        setText(ShownText::held(label));
        setFont(look == Look::Small ? PGFont::system(10) : PGFont::system(11, QFont::Medium));
        setFocusPolicy(look == Look::Small ? Qt::StrongFocus : Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setCheckable(true); // screen readers hear the selection as a checked state
        if (look == Look::Small || look == Look::Strip)
            setCursor(Qt::PointingHandCursor);
    }
    // Keeps m_selected, which the painting reads, and the button's checked state in step; change
    // the selection only through here.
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
        switch (m_look) {
        case Look::Small: return {QFontMetrics(font()).horizontalAdvance(text()) + 14, 18};
        // Measured in the heavier selected font whatever the state, so selecting a segment does
        // not shift its neighbours: a label 40 px wide in that font gives 56 px.
        case Look::Strip: return {QFontMetrics(stripFont(true)).horizontalAdvance(text()) + 16, 22};
        case Look::Plain:
        case Look::Raised: break;
        }
        const QFontMetrics fm(font());
        return {fm.size(Qt::TextSingleLine | Qt::TextShowMnemonic, text()).width() + 16, 22};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    using Look = PGSegmented::Look;
    static QFont stripFont(bool selected) { return PGFont::system(11, selected ? QFont::DemiBold : QFont::Normal); }

    // QAbstractButton calls this on a click before it emits clicked(). Left as it is by default,
    // it would toggle the checked state even where the owner then refuses the choice, and
    // m_selected would no longer match.
    void nextCheckState() override {} // the control decides what is selected
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        // Hiding mnemonics still turns "&&" into one "&"; it only drops the underline.
        const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextHideMnemonic;
        switch (m_look) {
        case Look::Small:
            if (m_selected)
                Theme::drawRounded(p, box, 4, Theme::raised(), QColor());
            if (hasFocus())
                Theme::drawRounded(p, box, 4, QColor(), Theme::alpha(Theme::brand(), 0.5));
            p.setPen(m_selected ? Theme::text() : Theme::faint());
            p.setFont(font());
            p.drawText(rect(), flags, text());
            return;
        case Look::Strip:
            if (m_selected)
                Theme::drawRounded(p, box, 5, Theme::raised(), QColor());
            p.setFont(stripFont(m_selected));
            p.setPen(m_selected ? Theme::text() : Theme::faint());
            p.drawText(rect(), flags, text());
            if (hasFocus())
                Theme::drawRounded(p, box.adjusted(0.5, 0.5, -0.5, -0.5), 5, QColor(), Theme::borderStrong());
            return;
        case Look::Plain:
        case Look::Raised: break;
        }
        const bool raised = m_look == Look::Raised;
        if (m_selected) {
            QPainterPath shape;
            const qreal r = raised ? 4 : 5;
            shape.addRoundedRect(box, r, r);
            p.fillPath(shape, raised ? Theme::borderStrong() : Theme::alpha(Theme::white(), 0.08));
        }
        p.setFont(font());
        p.setPen(m_selected ? Theme::text() : raised ? Theme::muted() : Theme::faint());
        // The 8 px on each side are the 16 px that sizeHint() adds to the text.
        p.drawText(box.adjusted(8, 0, -8, 0), flags, text());
    }

private:
    PGSegmented::Look m_look;
    bool m_selected = false;
};

// Takes a copy, so the label stored in the options stays as given.
QString escapedAmpersands(QString s) { return s.replace(QLatin1Char('&'), QLatin1String("&&")); }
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
    // Holds the control at the size its segments ask for: segments 22 px high with 2 px margins
    // make it 26 px high, and the Small look's 18 px make 22.
    row->setSizeConstraint(QLayout::SetFixedSize);
    for (const auto& [optionValue, label] : options) {
        auto* seg = new Segment(escapedAmpersands(label), look, this);
        // The option's value is copied into the handler, which runs long after this loop's
        // variables are gone.
        connect(seg, &QAbstractButton::clicked, this, [this, selects, v = optionValue] {
            // The owner has to call setValue() to accept the choice; until then the old segment
            // stays selected. A click on the current value is not reported.
            if (selects == Selects::ByOwner) {
                if (v != m_value)
                    emit picked(v);
                return;
            }
            // Selecting comes first, so a slot on picked() already finds the new value in place.
            // Here a click on the selected segment is reported too.
            setValue(v);
            emit picked(v);
        });
        row->addWidget(seg);
        // m_segments runs parallel to m_options: setValue() looks up a segment's value by its
        // index, so both must keep the same order and length.
        m_segments.append(seg);
    }
    // m_value is already set, but the segments did not exist then; this call marks the matching
    // one.
    setValue(value);
}

// Emits nothing, so an owner can call it from a picked() slot without a loop. A value that matches
// no option leaves no segment selected, and options with equal values are all selected together.
void PGSegmented::setValue(const QVariant& value)
{
    m_value = value;
    for (int i = 0; i < m_segments.size(); ++i)
        static_cast<Segment*>(m_segments.at(i))->setSelected(m_options.at(i).first == value);
}

bool PGSegmented::isSelected(int index) const
{
    // The range is tested before at(), which must not be given an index outside the list; such an
    // index counts as not selected.
    return index >= 0 && index < m_segments.size() && static_cast<Segment*>(m_segments.at(index))->selected();
}

void PGSegmented::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_look == Look::Small) {
        Theme::drawRounded(p, QRectF(rect()), 6, Theme::alpha(Theme::canvas(), 0.6), QColor());
        return;
    }
    if (m_look == Look::Strip) {
        Theme::drawRounded(p, QRectF(rect()), 7, Theme::surface(), Theme::border());
        return;
    }
    if (m_look == Look::Raised) {
        Theme::drawRounded(p, QRectF(rect()), 6, Theme::raised(), Theme::border());
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 7, 7);
    p.fillPath(shape, Theme::canvas());
    p.setPen(QPen(Theme::border(), 1.0));
    p.setBrush(Qt::NoBrush);
    // Moved in by half the pen's width, so the 1 px line falls on whole pixels inside the widget;
    // the radius shrinks with it, from 7 to 6.5.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6.5, 6.5);
}
