#include "user/people/SBRoleChip.h"
#include "kit/controls/Menu.h"
#include "kit/ShownText.h"

#include "core/SBRole.h"
#include "core/people/PeopleRules.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/feedback/PGBusy.h"
#include "kit/feedback/PlainTip.h"
#include "user/people/PeopleStyle.h"

#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

SBRoleChip::SBRoleChip(const std::optional<QString>& role, const QStringList& choices, const QString& rowName,
                       QWidget* parent)
    : QAbstractButton(parent), m_text(SBRole::name(role))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFont(PGFont::system(12));
    const QString hint = role ? SBRole::hint().value(*role) : QString();
    setToolTip(plainTip(hint.isEmpty() ? QStringLiteral("Role for ") + rowName : hint));
    ShownText::setAccessibleName(this, m_text);

    m_menu = new Menu(this);
    const QString current = role.value_or(QStringLiteral("developer"));
    for (const QString& choice : choices) {
        QAction* a = m_menu->addAction(PeopleRules::labelOr(choice).replace(QLatin1Char('&'), QLatin1String("&&")));
        if (choice == current)
            a->setIcon(Icons::get(QStringLiteral("checkmark"), Theme::text()));
        connect(a, &QAction::triggered, this, [this, choice] { emit chosen(choice); });
    }

    m_spinner = new PGBusy(this);
    m_spinner->setFixedSize(10, 10);
    m_spinner->hide();
    connect(this, &QAbstractButton::clicked, this, &SBRoleChip::showMenu);
    setFixedSize(sizeHint());
}

void SBRoleChip::showMenu()
{
    if (m_saving)
        return;
    m_menu->popup(mapToGlobal(QPoint(0, height() + 2)));
}

void SBRoleChip::setSaving(bool saving)
{
    m_saving = saving;
    setEnabled(!saving);
    m_spinner->setVisible(saving);
    update();
}

QSize SBRoleChip::sizeHint() const
{
    const QFontMetrics fm(font());
    return {9 + fm.horizontalAdvance(m_text) + 5 + 10 + 9, 26};
}

void SBRoleChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawRounded(p, QRectF(rect()), 6, Theme::grey(Theme::Grey::g11), Theme::alpha(Theme::white(), 0.08));
    p.setFont(font());
    p.setPen(PeopleStyle::nameColor());
    const QFontMetrics fm(font());
    const int tw = fm.horizontalAdvance(m_text);
    p.drawText(QRect(9, 0, tw + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
    const QRect accessory(9 + tw + 5, (height() - 10) / 2, 10, 10);
    if (m_saving) {
        m_spinner->move(accessory.topLeft());
    } else {
        p.drawPixmap(accessory.topLeft() + QPoint(1, 1),
                     Icons::pixmap(QStringLiteral("chevron.down"), Theme::faint(), 8, devicePixelRatioF()));
    }
    if (hasFocus()) {
        p.setPen(QPen(Theme::alpha(Theme::brand(), 0.6), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
}
