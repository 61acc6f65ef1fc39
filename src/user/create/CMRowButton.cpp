/*
 * Implements a selectable row as a button whose content lives in a horizontal layout. The owner
 * sets the selection through setSelected(), which also keeps the checked state in step for radio
 * rows. look() turns the state into opacities, paintEvent() draws fill and border from them, and a
 * graphics effect fades disabled rows.
 */
#include "user/create/CMRowButton.h"

#include "kit/Theme.h"
#include "kit/ThemeGreys.h"

#include <QChildEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>

CMRowButton::CMRowButton(double radius, QWidget* parent) : QAbstractButton(parent), m_radius(radius)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(10, 10, 10, 10);
    m_row->setSpacing(10);
}

// Selection wins over hover and press. Hovered and pressed gives fill 0.08 and border 0.05;
// pressed with the pointer moved off the row gives 0 and 0.
CMRowButton::Look CMRowButton::look(bool selected, bool hover, bool pressed, bool enabled)
{
    Look l{0, 0, enabled ? 1.0 : 0.5};
    if (selected) {
        l.fill = 0.1;
        l.border = 0.2;
    } else if (hover && enabled) {
        l.fill = pressed ? 0.08 : 0.05;
        l.border = 0.05;
    }
    return l;
}

void CMRowButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    if (isCheckable()) {
        // The group's checked row may be unchecked too (no choice yet).
        const bool exclusive = autoExclusive();
        // Qt refuses to uncheck the checked button of an exclusive group, so the flag is lifted
        // for this one call and then restored.
        setAutoExclusive(false);
        setChecked(selected);
        setAutoExclusive(exclusive);
    }
    update();
}

void CMRowButton::setRadio()
{
    setCheckable(true);
    setAutoExclusive(true);
    setChecked(m_selected);
}

QSize CMRowButton::sizeHint() const { return m_row->totalSizeHint(); }
QSize CMRowButton::minimumSizeHint() const { return m_row->totalMinimumSize(); }
bool CMRowButton::hasHeightForWidth() const { return m_row->hasHeightForWidth(); }
int CMRowButton::heightForWidth(int w) const { return m_row->totalHeightForWidth(w); }

void CMRowButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const Look l = look(m_selected, underMouse(), isDown(), isEnabled());
    const QColor fill = l.fill > 0 ? Theme::alpha(Theme::white(), l.fill) : QColor();
    QColor border = l.border > 0 ? Theme::alpha(Theme::white(), l.border) : QColor();
    if (hasFocus() && !m_selected)
        border = Theme::alpha(Theme::white(), 0.2); // keyboard focus
    Theme::drawRounded(p, QRectF(rect()), m_radius, fill, border);
}

// The effect fades the child widgets along with the background, which a painter opacity in
// paintEvent() would not. The widget owns its effect, and setting nullptr deletes it.
void CMRowButton::syncOpacity()
{
    if (isEnabled()) {
        if (graphicsEffect())
            setGraphicsEffect(nullptr);
        return;
    }
    if (!graphicsEffect()) {
        auto* fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(0.5);
        setGraphicsEffect(fade);
    }
}

void CMRowButton::changeEvent(QEvent* e)
{
    QAbstractButton::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        syncOpacity();
}

void CMRowButton::childEvent(QChildEvent* e)
{
    QAbstractButton::childEvent(e);
    // The content never takes the pointer: the whole row is the button.
    if (e->added() && e->child()->isWidgetType())
        static_cast<QWidget*>(e->child())->setAttribute(Qt::WA_TransparentForMouseEvents);
}
