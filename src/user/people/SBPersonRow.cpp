/*
 * Builds one person's row from child widgets and layouts, all in the constructor: avatar, name,
 * optional second line and the caller's widget at the right. The texts have no setters, so a
 * change of data takes a new row. What was built is also kept in members for the getters to
 * report. After that the row itself paints only the hover background, which the enter and leave
 * events switch on and off.
 */
#include "user/people/SBPersonRow.h"

#include "core/people/PeopleRules.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/Label.h"
#include "kit/feedback/PlainTip.h"
#include "user/people/PeopleStyle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The 30 px square with the initial: filled for a person, dashed for an invitation.
class Avatar : public QWidget {
public:
    Avatar(QString letter, bool pending, QWidget* parent) : QWidget(parent), m_letter(std::move(letter)), m_pending(pending)
    {
        setFixedSize(30, 30);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so that the 1 px pen covers 0 to 30 exactly and isn't cut at the
        // widget's edge. The filled square has no outline and uses the full rect.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_pending) {
            QPen pen(Theme::alpha(Theme::white(), 0.14), 1);
            pen.setDashPattern({3, 2});
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r, 6, 6);
        } else {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 6, 6);
            p.fillPath(path, Theme::alpha(Theme::white(), 0.06));
        }
        p.setPen(m_pending ? Theme::faint() : Theme::muted());
        p.setFont(PGFont::system(11, QFont::Bold));
        p.drawText(rect(), Qt::AlignCenter, m_letter);
    }

private:
    QString m_letter;
    bool m_pending;
};

} // namespace

SBPersonRow::SBPersonRow(const QString& name, const std::optional<QString>& meta, std::optional<bool> twoFactor,
                         bool me, bool pending, QWidget* trailing, QWidget* parent)
    : QWidget(parent), m_name(name), m_initial(PeopleRules::initial(name)), m_meta(meta), m_me(me),
      m_pending(pending), m_trailing(trailing)
{
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    // With the 30 px avatar these margins make the row at least 6 + 30 + 6 = 42 px high.
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(10);
    row->addWidget(new Avatar(m_initial, pending, this), 0, Qt::AlignVCenter);

    auto* text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(1);
    auto* nameLine = new QHBoxLayout;
    nameLine->setContentsMargins(0, 0, 0, 0);
    nameLine->setSpacing(6);
    // One line: a long name gives way (it is cut) before the controls do.
    auto* nameLabel = Label::plain(name, PGFont::system(12.5), PeopleStyle::nameColor(), this);
    nameLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A long name may shrink to 60 px, while a shorter one keeps its full width: a hint of 200 px
    // gives a minimum of 60, one of 35 gives 35.
    nameLabel->setMinimumWidth(std::min(nameLabel->sizeHint().width(), 60));
    nameLine->addWidget(nameLabel);
    if (me)
        nameLine->addWidget(Label::plain(QStringLiteral("you"), PGFont::system(11), PeopleStyle::dimColor(), this));
    nameLine->addStretch(1);
    text->addLayout(nameLine);

    // An invitation gets no badge even when twoFactor has a value. For a person, false still shows
    // a badge ("No 2FA"); only an unset value hides it.
    const bool showBadge = !pending && twoFactor.has_value();
    if (meta || showBadge) {
        auto* second = new QHBoxLayout;
        second->setContentsMargins(0, 0, 0, 0);
        second->setSpacing(5);
        const QFont small = PGFont::system(11);
        if (meta)
            second->addWidget(Label::plain(*meta, small, PeopleStyle::dimColor(), this));
        if (showBadge) {
            // The dot stands only between two texts; without a meta it would lead the line.
            if (meta) {
                m_separator = true;
                second->addWidget(Label::plain(QStringLiteral("\u00B7"), small, PeopleStyle::dimColor(), this));
            }
            const bool on = *twoFactor;
            m_badge = on ? QStringLiteral("2FA") : QStringLiteral("No 2FA");
            // Icon and label share a widget of their own, so that one tip covers both and they
            // stand 3 px apart instead of the line's 5.
            auto* badge = new QWidget(this);
            auto* b = new QHBoxLayout(badge);
            b->setContentsMargins(0, 0, 0, 0);
            b->setSpacing(3);
            auto* icon = new Label(badge);
            icon->setPixmap(Icons::pixmap(on ? QStringLiteral("checkmark.shield") : QStringLiteral("shield.slash"),
                                          on ? Theme::brand() : PeopleStyle::dimColor(), 9, devicePixelRatioF()));
            b->addWidget(icon);
            b->addWidget(Label::plain(*m_badge, small, on ? Theme::muted() : PeopleStyle::dimColor(), badge));
            badge->setToolTip(plainTip(on ? QStringLiteral("Two-factor authentication is on")
                                 : QStringLiteral("Two-factor authentication is off")));
            second->addWidget(badge);
        }
        second->addStretch(1);
        text->addLayout(second);
    }
    row->addLayout(text, 1);
    row->addSpacing(4);
    // May be null, which leaves the right side empty. Otherwise the row becomes the widget's
    // parent and deletes it along with itself.
    if (trailing) {
        trailing->setParent(this);
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
}

void SBPersonRow::paintEvent(QPaintEvent*)
{
    if (!m_hover)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(path, Theme::alpha(Theme::white(), 0.035));
}

void SBPersonRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hover = true;
    update();
}

void SBPersonRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hover = false;
    update();
}
