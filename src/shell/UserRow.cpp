/*
 * Draws the avatar, name, e-mail and trailing control as one button-like row and turns mouse,
 * keyboard and assistive input into clicked() and menuRequested(). The row acts on neither signal
 * itself; whoever connects to them decides what happens. The avatar and the text let mouse events
 * through, so presses on them reach the row, while a control in the trailing slot gets its own.
 * Hover, current and focus state only change what paintEvent() draws, so each handler that changes
 * a flag of the look also asks for a repaint.
 */
#include "shell/UserRow.h"
#include "kit/ShownText.h"

#include "kit/PGFont.h"
#include "kit/controls/ElideLabel.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/feedback/PlainTip.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

// A rounded square with the initial and, over its top trailing corner, the
// green status dot (which reaches 3 pixels beyond the square).
class UserRow::Avatar : public QWidget {
public:
    static constexpr int Side = 32;
    static constexpr int Overhang = 3;

    explicit Avatar(QWidget* parent) : QWidget(parent)
    {
        // The widget is 35 by 35: the 32 pixel square plus 3 above it and 3 on its trailing side,
        // because a widget cannot paint outside its own rectangle and the dot would be cut off.
        setFixedSize(Side + Overhang, Side + Overhang);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setInitial(const QString& s)
    {
        m_initial = s;
        update();
    }
    const QString& initial() const { return m_initial; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The square starts 3 down, leaving the overhang strip at the top and right free for the
        // dot.
        const QRectF square(0, Overhang, Side, Side);
        QPainterPath path;
        path.addRoundedRect(square, 8, 8);
        p.fillPath(path, Theme::grey(Theme::Grey::zinc800));
        p.setFont(PGFont::system(13, QFont::DemiBold));
        p.setPen(Theme::muted());
        p.drawText(square, Qt::AlignCenter, m_initial);

        // The dot: its top trailing corner on the square's, moved 3 right and 3 up.
        const QRectF d(Side - 9 + Overhang, 0, 9, 9);
        // The dot is two circles: a 9 pixel one in the raised colour, spanning x 26 to 35, then a
        // green one inset by 2 on each side, so 5 pixels wide. The outer one leaves a ring that
        // separates the green from the square.
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::raised());
        p.drawEllipse(d);
        p.setBrush(QColor(16, 185, 129));
        p.drawEllipse(d.adjusted(2, 2, -2, -2));
    }

private:
    QString m_initial;
};

namespace {

// The row as assistive technology sees it: a button named "Account
// settings" that does on Press what a click does, and opens the row's menu
// on ShowMenu.
class RowInterface : public QAccessibleWidget {
public:
    explicit RowInterface(UserRow* row) : QAccessibleWidget(row, QAccessible::Button) {}

    UserRow* row() const { return static_cast<UserRow*>(widget()); }

    QStringList actionNames() const override
    {
        // The row's own two actions come first, and those of the base class, such as setting the
        // focus, stay available.
        return QStringList{pressAction(), showMenuAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        if (name == pressAction())
            emit row()->clicked();
        else if (name == showMenuAction())
            emit row()->menuRequested(row()->mapToGlobal(row()->rect().center()));
        else
            QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// Qt asks the installed factories about each object that needs an interface; null for anything but
// a UserRow leaves that object to the others.
QAccessibleInterface* rowInterface(const QString&, QObject* o)
{
    if (auto* row = qobject_cast<UserRow*>(o))
        return new RowInterface(row);
    return nullptr;
}

} // namespace

UserRow::UserRow(QWidget* parent) : QWidget(parent)
{
    // A function-local static runs its initialiser once per process, so the factory is installed
    // with the first row and not again for later ones.
    static const bool installed = [] {
        QAccessible::installFactory(rowInterface);
        return true;
    }();
    Q_UNUSED(installed);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setToolTip(plainTip(QStringLiteral("Account settings")));
    ShownText::setAccessibleName(this, toolTip());
    setFocusPolicy(Qt::TabFocus);

    auto* row = new QHBoxLayout(this);
    // The top margin is 12 - 3 = 9, because the avatar brings 3 empty pixels of its own; the
    // visible square still starts 12 below the edge.
    row->setContentsMargins(12, 12 - Avatar::Overhang, 12, 12);
    row->setSpacing(0);
    m_avatar = new Avatar(this);
    row->addWidget(m_avatar, 0, Qt::AlignVCenter);
    // 10 between the square and the text: the dot's overhang takes 3 of them.
    row->addSpacing(10 - Avatar::Overhang);

    auto* text = new QWidget(this);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* col = new QVBoxLayout(text);
    // The same 3 pixels on top as in the avatar, so that the text centres on the square and not on
    // the square plus the dot. The trailing slot does likewise.
    col->setContentsMargins(0, Avatar::Overhang, 0, 0);
    col->setSpacing(1);
    m_name = new ElideLabel(Qt::ElideRight, text);
    m_name->setBaseFont(PGFont::system(12, QFont::DemiBold));
    Theme::setTextColor(m_name, Theme::grey(Theme::Grey::zinc200));
    m_email = new ElideLabel(Qt::ElideRight, text);
    m_email->setBaseFont(PGFont::system(10, QFont::Normal));
    Theme::setTextColor(m_email, Theme::faint());
    col->addWidget(m_name);
    col->addWidget(m_email);
    row->addWidget(text, 1);
    // 10, the spacer of at least 4, and 10 again before the bell.
    row->addSpacing(10 + 4 + 10);

    m_trailingSlot = new QWidget(this);
    auto* slot = new QHBoxLayout(m_trailingSlot);
    slot->setContentsMargins(0, Avatar::Overhang, 0, 0);
    row->addWidget(m_trailingSlot, 0, Qt::AlignVCenter);
}

void UserRow::setUser(const QString& name, const QString& email, const QString& initial)
{
    m_name->setFullText(name);
    m_email->setFullText(email);
    m_avatar->setInitial(initial);
}

// The layout makes the slot the parent of the widget. A second call adds another widget beside the
// first and does not replace it.
void UserRow::setTrailing(QWidget* trailing)
{
    m_trailingSlot->layout()->addWidget(trailing);
}

void UserRow::setCurrent(bool current)
{
    m_current = current;
    update();
}

QString UserRow::name() const { return m_name->fullText(); }
QString UserRow::email() const { return m_email->fullText(); }
QString UserRow::initial() const { return m_avatar->initial(); }

void UserRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (isHighlighted())
        p.fillRect(rect(), Theme::alpha(Theme::white(), 0.04));
    if (hasFocus()) {
        p.setPen(QPen(Theme::alpha(Theme::brand(), 0.6), 1));
        // Moved in by half a pixel, so the 1 pixel pen falls on whole pixels and stays inside the
        // widget.
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void UserRow::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QWidget::enterEvent(event);
}

void UserRow::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QWidget::leaveEvent(event);
}

void UserRow::mousePressEvent(QMouseEvent* event)
{
    // A press of another button clears the flag, so a left release counts only when the latest
    // press was a left one.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void UserRow::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs both ends: pressed here with the left button and released inside the row.
    // Dragging off before letting go cancels it. The result is worked out before m_pressed is
    // cleared, and the signal goes out last, when the row's state is settled.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

void UserRow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        emit clicked();
        return;
    default:
        // The base class ignores keys it does not handle, which lets them travel on to the parent.
        QWidget::keyPressEvent(event);
    }
}

void UserRow::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    emit menuRequested(event->globalPos());
}
