/*
 * Builds a row with an initial in a circle, a name above an email address, and a button whose menu
 * signs the user out. showUser() copies the session's user into these widgets, once at
 * construction and again on userChanged. The shown... accessors read the values back from the
 * widgets, so no second copy has to be kept in step.
 */
#include "shell/AdminFooter.h"
#include "kit/controls/Menu.h"
#include "kit/ShownText.h"

#include "kit/PGFont.h"
#include "kit/controls/ElideLabel.h"
#include "kit/Icons.h"
#include "core/Session.h"
#include "kit/Theme.h"
#include "kit/feedback/PlainTip.h"
#include "kit/controls/BareToolButton.h"
#include "shell/UserIsland.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

// A 24 × 24 circle with the initial.
class AdminFooter::Circle : public QWidget {
public:
    explicit Circle(QWidget* parent) : QWidget(parent) { setFixedSize(24, 24); }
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
        // Without a pen the ellipse is fill only. The pen is set again below because drawText()
        // draws with it.
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::raised());
        p.drawEllipse(QRectF(rect()));
        p.setFont(PGFont::system(11, QFont::DemiBold));
        p.setPen(Theme::text());
        p.drawText(QRectF(rect()), Qt::AlignCenter, m_initial);
    }

private:
    QString m_initial;
};

AdminFooter::AdminFooter(Session* session, QWidget* parent) : QWidget(parent), m_session(session)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    m_circle = new Circle(this);
    row->addWidget(m_circle, 0, Qt::AlignVCenter);

    auto* col = new QVBoxLayout;
    col->setSpacing(0);
    m_name = new ElideLabel(Qt::ElideRight, this);
    m_name->setBaseFont(PGFont::system(12, QFont::Medium));
    Theme::setTextColor(m_name, Theme::text());
    m_email = new ElideLabel(Qt::ElideRight, this);
    m_email->setBaseFont(PGFont::system(10, QFont::Normal));
    Theme::setTextColor(m_email, Theme::faint());
    col->addWidget(m_name);
    col->addWidget(m_email);
    // Stretch 1 gives the text column the spare width, which keeps the button at the right edge.
    row->addLayout(col, 1);

    m_menu = new Menu(this);
    // The action holds its own guarded pointer, so choosing it after the session is gone does
    // nothing.
    QPointer<Session> s = session;
    m_menu->addAction(QStringLiteral("Sign Out"), this, [s] {
        if (s)
            s->signOut(std::nullopt);
    });
    m_button = new QToolButton(this);
    m_button->setIcon(Icons::get(QStringLiteral("ellipsis"), Theme::muted()));
    m_button->setIconSize(QSize(14, 14));
    m_button->setAutoRaise(true);
    // Pressing the button opens the menu at once, so no click handler is needed.
    m_button->setPopupMode(QToolButton::InstantPopup);
    m_button->setMenu(m_menu);
    m_button->setToolTip(plainTip(QStringLiteral("Account")));
    ShownText::setAccessibleName(m_button, QStringLiteral("Account"));
    BareToolButton::apply(m_button, 2, false);
    row->addWidget(m_button, 0, Qt::AlignVCenter);

    if (session)
        connect(session, &Session::userChanged, this, &AdminFooter::showUser);
    // The signal reports only later changes, so the present user is filled in here, once the
    // labels and the circle exist.
    showUser();
}

void AdminFooter::showUser()
{
    const QString name = m_session ? m_session->displayName() : QString();
    m_name->setFullText(name);
    // A session can be there without a user, so user() is tested before it is read. The email is
    // then cleared rather than left over from the user before.
    m_email->setFullText(m_session && m_session->user() ? m_session->user()->email : QString());
    m_circle->setInitial(UserIsland::initial(name));
}

QString AdminFooter::shownName() const { return m_name->fullText(); }
QString AdminFooter::shownEmail() const { return m_email->fullText(); }
QString AdminFooter::shownInitial() const { return m_circle->initial(); }

void AdminFooter::paintEvent(QPaintEvent*)
{
    // The hairline along the top edge.
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), 1), Theme::border());
}
