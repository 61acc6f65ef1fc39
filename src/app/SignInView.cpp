/*
 * Builds the signed-out screen inside the card of a SignInShell: heading, optional message and
 * button. The button and both keyboard shortcuts call the same session method, and the view does
 * no sign-in work itself. Its texts are fixed at construction, so a different message needs a new
 * view.
 */
#include "app/SignInView.h"

#include "core/API.h"
#include "kit/Icons.h"
#include "kit/controls/PrimaryButton.h"
#include "core/Session.h"
#include "app/SignInShell.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/PGFont.h"
#include "kit/controls/Label.h"

#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The reason box: warning text on a faint warning fill with a warning stroke.
class MessageBox : public QWidget {
public:
    MessageBox(const QString& text, QWidget* parent) : QWidget(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(10, 10, 10, 10);
        auto* label = Label::plain(text, PGFont::system(12), Theme::warn(), this);
        label->setObjectName(QStringLiteral("signInMessage"));
        label->setWordWrap(true);
        // AlignLeading follows the layout direction: left normally, right in a right-to-left
        // layout.
        label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        layout->addWidget(label);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::alpha(Theme::warn(), 0.25), 1));
        p.setBrush(Theme::alpha(Theme::warn(), 0.07));
        // Without the half-pixel inset the outer half of the stroke would fall outside the widget
        // and be cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

} // namespace

QString SignInView::explanation()
{
    // The host is read from API::web(), so the text follows the address the API gives.
    return QStringLiteral("Your browser opens ") + API::web().host()
        + QStringLiteral(". Approve the sign-in there and you come straight back here.");
}

SignInView::SignInView(Session* session, std::optional<QString> message, QWidget* parent)
    : QWidget(parent), m_session(session)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* shell = new SignInShell(this);
    outer->addWidget(shell);
    QVBoxLayout* card = shell->card();

    auto* heading = new QVBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(Label::plain(QStringLiteral("Sign in to Bremlo"), PGFont::system(15, QFont::DemiBold), Theme::text(), this));
    auto* explain = Label::plain(explanation(), PGFont::system(12), Theme::muted(), this);
    explain->setWordWrap(true);
    heading->addWidget(explain);
    // Joining the card's layout moves the heading's labels from this view to the card widget,
    // which then owns them.
    card->addLayout(heading);

    // Tests only whether a message is present: no message adds no box and no gap, while a present
    // but empty one still gets a box.
    if (message) {
        auto* box = new MessageBox(*message, this);
        box->setObjectName(QStringLiteral("signInMessageBox"));
        card->addWidget(box);
    }

    auto* button = new PrimaryButton(QStringLiteral("Sign in with browser"), this);
    button->setObjectName(QStringLiteral("signInButton"));
    button->setIcon(Icons::get(QStringLiteral("safari"), Theme::black()));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(button, &QAbstractButton::clicked, session, &Session::startSignIn);
    card->addWidget(button);

    // Return (and the keypad's Enter) is the screen's default action.
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Qt treats Return and the keypad's Enter as different keys, so each needs its own
        // shortcut. They work wherever the focus is in the window, and end with this view.
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, session, &Session::startSignIn);
    }
}
