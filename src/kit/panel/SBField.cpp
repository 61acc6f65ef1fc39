/*
 * Wraps a frameless line edit in a widget that paints the fill and the border itself. Text goes in
 * and out through FieldText, and the edit's signals are passed on with the value read from there.
 * An event filter on the edit tracks its focus in m_focused, which picks the border colour at the
 * next paint.
 */
#include "kit/panel/SBField.h"
#include "kit/ShownText.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/controls/FieldText.h"
#include "kit/controls/PGField.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"

#include <QEvent>
#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

SBField::SBField(const QString& placeholder, const std::optional<QString>& icon, bool mono, const QColor& tone,
                 QWidget* parent)
    : QWidget(parent), m_tone(tone)
{
    setFixedHeight(36);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(11, 0, 11, 0);
    m_row->setSpacing(8);

    if (icon) {
        m_icon = new Label(this);
        m_icon->setPixmap(Icons::pixmap(*icon, Theme::faint(), 11, devicePixelRatioF()));
        m_icon->setFixedSize(11, 11);
        m_row->addWidget(m_icon, 0, Qt::AlignVCenter);
    }

    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    ShownText::setPlaceholder(m_edit, placeholder);
    m_edit->setAccessibleName(ShownText::spoken(placeholder));
    m_edit->setFont(mono ? PGFont::mono(13, QFont::Medium) : PGFont::system(13));
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    Theme::setRole(m_edit, QPalette::Base, Qt::transparent);
    Theme::setRole(m_edit, QPalette::Text, Theme::text());
    Theme::setRole(m_edit, QPalette::PlaceholderText, Theme::faint());
    PGField::bare(m_edit);
    m_edit->installEventFilter(this);
    m_row->addWidget(m_edit, 1);
    // Focus given to this widget lands in the edit, so callers can treat the field as one control.
    setFocusProxy(m_edit);

    // The signal's own argument is dropped: what the edit displays may differ from the field's
    // value, which text() gives.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { emit textEdited(text()); });
    connect(m_edit, &QLineEdit::textChanged, this, [this] { emit textChanged(text()); });
    connect(m_edit, &QLineEdit::returnPressed, this, &SBField::submitted);
}

QString SBField::text() const { return FieldText::value(m_edit); }

void SBField::setText(const QString& text) { FieldText::show(m_edit, text); }

void SBField::setTooLong(FieldText::TooLong how, const QString& elsewhere)
{
    FieldText::setTooLong(m_edit, how, elsewhere);
}

void SBField::setTone(const QColor& tone)
{
    m_tone = tone;
    update();
}

QColor SBField::borderColor() const { return m_focused ? m_tone : Theme::alpha(Theme::white(), 0.08); }

void SBField::focusField() { m_edit->setFocus(Qt::OtherFocusReason); }

void SBField::addTrailing(QWidget* widget) { m_row->addWidget(widget, 0, Qt::AlignVCenter); }

QSize SBField::sizeHint() const { return {QWidget::sizeHint().width(), 36}; }

bool SBField::eventFilter(QObject* watched, QEvent* event)
{
    // The focus events are only observed here; the edit still handles them itself.
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool focused = event->type() == QEvent::FocusIn;
        // A repeat of the same state is dropped, so focusChanged fires once per real change.
        if (focused != m_focused) {
            m_focused = focused;
            update();
            emit focusChanged(focused);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SBField::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(shape, Theme::grey(Theme::Grey::g11));
    // A 1-pixel line drawn inside the shape.
    QPainterPath inner;
    // A 1 px pen straddles its path, so the path lies half a pixel in: on the 36 px height it runs
    // from 0.5 to 35.5, and the line covers 0 to 1 and 35 to 36. The radius shrinks by the same
    // half, from 8 to 7.5.
    inner.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
    p.setPen(QPen(borderColor(), 1));
    p.drawPath(inner);
}
