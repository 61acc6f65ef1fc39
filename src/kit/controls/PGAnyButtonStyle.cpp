/*
 * Gives an existing QAbstractButton another look without subclassing it. A style is a pair of
 * functions, one that paints and one that turns a label's size into the button's size. apply()
 * measures the label once, sets the button's size limits and attaches an event filter; from then
 * on each paint event fills a Configuration from the button's current state and hands it to the
 * paint function, which calls back to draw the label. Because the measuring happens only in
 * apply(), a later change of text, icon or font needs another apply() to resize the button.
 */
#include "kit/controls/PGAnyButtonStyle.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>

PGAnyButtonStyle::PGAnyButtonStyle(Make make, Measure measure) : m_make(std::move(make)), m_measure(std::move(measure))
{
}

PGAnyButtonStyle PGAnyButtonStyle::from(PGButton::Kind kind)
{
    return PGAnyButtonStyle(
        [kind](QPainter& p, const Configuration& c) {
            PGButtonBody::paint(p, c.rect, kind, c.pressed, c.enabled, c.label);
        },
        [kind](QSize label) { return PGButtonBody::size(kind, label); });
}

PGAnyButtonStyle PGAnyButtonStyle::plain()
{
    return PGAnyButtonStyle(
        [](QPainter& p, const Configuration& c) {
            p.save();
            // Multiplies the opacity the painter already has, so a press dims the label relative
            // to its surroundings; save() and restore() keep that from leaking to the caller.
            if (c.pressed)
                p.setOpacity(p.opacity() * plainPressedOpacity);
            // The invalid colour leaves the choice to the label function, which then takes the
            // button's own palette colour.
            if (c.label)
                c.label(p, c.rect, QColor());
            p.restore();
        },
        [](QSize label) { return label; });
}

void PGAnyButtonStyle::draw(QPainter& painter, const Configuration& configuration) const
{
    // Without a paint function nothing is drawn, and sizeFor() without a measure function returns
    // the label's size unchanged.
    if (m_make)
        m_make(painter, configuration);
}

QSize PGAnyButtonStyle::sizeFor(QSize label) const { return m_measure ? m_measure(label) : label; }

namespace {
// Paints a foreign button in a PGAnyButtonStyle instead of its own painting.
class StylePainter : public QObject {
public:
    StylePainter(PGAnyButtonStyle style, QAbstractButton* button) : QObject(button), m_style(std::move(style))
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // Everything but painting goes on to the button, so clicks, keys and focus work as before.
        if (!button || event->type() != QEvent::Paint)
            return false;
        QPainter p(button);
        p.setRenderHint(QPainter::Antialiasing);
        PGAnyButtonStyle::Configuration c;
        c.rect = QRectF(button->rect());
        c.pressed = button->isDown();
        c.enabled = button->isEnabled();
        // Holds the button by plain pointer, which is enough because the function is called while
        // draw() runs below, within the button's own paint event.
        c.label = [button](QPainter& painter, const QRectF& content, const QColor& fg) {
            const QColor colour = fg.isValid()
                ? fg
                : button->palette().color(button->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                          QPalette::ButtonText);
            const QFontMetrics fm(button->font());
            const QString text = button->text();
            const QSize iconSize = button->icon().isNull() ? QSize() : button->iconSize();
            const int gap = (!iconSize.isEmpty() && !text.isEmpty()) ? 5 : 0;
            const int textW = text.isEmpty() ? 0 : fm.size(Qt::TextShowMnemonic, text).width();
            const int total = (iconSize.isEmpty() ? 0 : iconSize.width()) + gap + textW;
            // Centres icon, gap and text as one group: a 16 px icon with a 40 px text is 61 px
            // wide, so in a content 100 px wide it starts at 50 - 30.5 = 19.5.
            qreal x = content.center().x() - total / 2.0;
            if (!iconSize.isEmpty()) {
                const QPixmap pm = button->icon().pixmap(iconSize, painter.device()->devicePixelRatioF(),
                                                         button->isEnabled() ? QIcon::Normal : QIcon::Disabled);
                painter.drawPixmap(QPointF(x, content.center().y() - iconSize.height() / 2.0), pm);
                x += iconSize.width() + gap;
            }
            if (!text.isEmpty()) {
                painter.setFont(button->font());
                painter.setPen(colour);
                painter.drawText(QRectF(x, content.top(), textW + 1, content.height()),
                                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextHideMnemonic, text);
            }
        };
        m_style.draw(p, c);
        // Stops the event here; otherwise the button's own paintEvent would draw over the style.
        return true;
    }

private:
    PGAnyButtonStyle m_style;
};
} // namespace

void PGAnyButtonStyle::apply(QAbstractButton* button) const
{
    if (!button)
        return;
    // One look at a time: a later apply() replaces an earlier one.
    for (QObject* child : button->children()) {
        // StylePainter has no Q_OBJECT macro, so qobject_cast cannot pick it out.
        if (auto* old = dynamic_cast<StylePainter*>(child)) {
            button->removeEventFilter(old);
            // Deleting at once would change the child list this loop is walking. The filter is
            // removed first, so the old look stops painting even before its object is gone.
            old->deleteLater();
        }
    }
    // The button owns the painter as its child, and the painter keeps its own copy of the style,
    // so this style may be a temporary.
    new StylePainter(*this, button);
    const QFontMetrics fm(button->font());
    QSize label = button->text().isEmpty() ? QSize(0, fm.height())
                                           : QSize(fm.size(Qt::TextShowMnemonic, button->text()).width(), fm.height());
    if (!button->icon().isNull())
        label.rwidth() += button->iconSize().width() + (button->text().isEmpty() ? 0 : 5);
    const QSize size = sizeFor(label);
    button->setMinimumSize(size);
    // A style that returns the label's height unchanged, as plain() does, sets only a minimum here
    // and leaves the button free to grow taller.
    if (size.height() != label.height())
        button->setFixedHeight(size.height()); // a body of its own height (the kinds' 26 px)
    button->update();
}
