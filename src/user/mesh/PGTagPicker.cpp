#include "user/mesh/PGTagPicker.h"

#include "core/mesh/MeshDevices.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/HeldButton.h"
#include "kit/controls/Label.h"
#include "kit/feedback/PlainTip.h"
#include "kit/frames/PGFlow.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

const QString PGTagPicker::EmptyText =
    QStringLiteral("No tags in the policy yet. Add one under tagOwners in the Policy tab.");

namespace {

// The widest a tag's text stands in its chip; a longer tag is cut in the
// middle (its start and its end show).
constexpr int kTagChipTextMost = 320;

// A chip that toggles: a check mark and the tag while on, the tag alone off.
// It keeps the whole tag (what is chosen, compared and sent); the button's
// text, its name and what it draws are the tag's held slice.
class TagChip : public HeldButton {
public:
    TagChip(const QString& tag, bool on, QWidget* parent) : HeldButton(parent), m_tag(tag)
    {
        setText(tag);
        setCheckable(true);
        setChecked(on);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setFont(PGFont::mono(11));
        m_textWidth = std::min(kTagChipTextMost, ShownText::advance(QFontMetrics(font()), text()));
        if (m_textWidth == kTagChipTextMost)
            setToolTip(plainTip(text()));
    }
    const QString& tag() const { return m_tag; }
    QSize sizeHint() const override
    {
        const int mark = isChecked() ? 12 : 0;
        return {m_textWidth + 14 + mark, 22};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The owner decides the state: a click only reports it.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            p.setOpacity(0.4);
        const bool on = isChecked();
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        p.fillPath(shape, on ? Theme::alpha(Theme::white(), 0.10) : QColor(Qt::transparent));
        p.setPen(QPen(on ? Theme::alpha(Theme::white(), 0.25) : Theme::border(), hasFocus() ? 2 : 1));
        p.drawPath(shape);
        p.setPen(on ? Theme::text() : Theme::muted());
        int x = 7;
        if (on) {
            QFont f = PGFont::system(9, QFont::Bold);
            p.setFont(f);
            p.drawText(QRect(x, 0, 10, height()), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("✓"));
            x += 12;
        }
        p.setFont(font());
        const int room = width() - x - 7;
        p.drawText(QRect(x, 0, room, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   ShownText::elided(fontMetrics(), text(), Qt::ElideMiddle, room));
    }

private:
    QString m_tag;
    int m_textWidth = 0; // the tag's slice as drawn, at most kTagChipTextMost
};

} // namespace

PGTagPicker::PGTagPicker(const QStringList& options, const QStringList& value,
                         std::function<void(const QStringList&)> set, QWidget* parent)
    : QWidget(parent), m_options(options), m_value(value), m_set(std::move(set)), m_flow(new PGFlow(5, this))
{
    m_flow->setContentsMargins(0, 0, 0, 0);
    render();
}

void PGTagPicker::setOptions(const QStringList& options)
{
    if (options == m_options)
        return;
    m_options = options;
    render();
}

void PGTagPicker::setValue(const QStringList& value)
{
    if (value == m_value)
        return;
    m_value = value;
    showValue();
}

void PGTagPicker::showValue()
{
    // The chips stay (the focused one keeps the focus); only their states change.
    for (QAbstractButton* chip : std::as_const(m_chips)) {
        const bool on = m_value.contains(static_cast<TagChip*>(chip)->tag());
        if (chip->isChecked() != on) {
            chip->setChecked(on);
            chip->updateGeometry(); // the check mark widens it
        }
    }
}

void PGTagPicker::setLocked(bool locked)
{
    m_locked = locked;
    for (QAbstractButton* c : chips())
        c->setEnabled(!locked);
}

QList<QAbstractButton*> PGTagPicker::chips() const { return m_chips; }

void PGTagPicker::render()
{
    while (QLayoutItem* item = m_flow->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater(); // may be the chip whose click runs now
        }
        delete item;
    }
    m_chips.clear();
    if (m_options.isEmpty()) {
        Label* hint = Label::plain(EmptyText, PGFont::system(11), Theme::muted(), this);
        hint->setWordWrap(true);
        m_flow->addWidget(hint);
        return;
    }
    for (const QString& tag : m_options) {
        auto* chip = new TagChip(tag, m_value.contains(tag), this);
        chip->setEnabled(!m_locked);
        ShownText::setAccessibleName(chip, tag);
        connect(chip, &QAbstractButton::clicked, this, [this, tag] {
            if (m_locked)
                return;
            const QStringList next = MeshDeviceText::toggled(m_value, tag);
            m_value = next;
            showValue();
            if (m_set)
                m_set(next);
        });
        m_flow->addWidget(chip);
        m_chips.append(chip);
    }
    updateGeometry();
}
