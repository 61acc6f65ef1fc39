#include "app/WaitingView.h"

#include "kit/ShownText.h"

#include "kit/controls/GhostButton.h"
#include "core/Session.h"
#include "app/SignInShell.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "core/UrlOpener.h"
#include "kit/PGFont.h"
#include "kit/controls/Label.h"
#include "kit/feedback/LoadingRow.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The code box: a near-black fill with a border stroke, radius 8.
class CodeBox : public QWidget {
public:
    explicit CodeBox(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::border(), 1));
        p.setBrush(Theme::grey(Theme::Grey::g11));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

} // namespace

QString WaitingView::displayCode(const QString& code)
{
    QString out = code;
    return out.replace(QLatin1Char('-'), QStringLiteral(" \u2013 "));
}

WaitingView::WaitingView(Session* session, const QString& code, const QUrl& url, QWidget* parent)
    : QWidget(parent), m_session(session), m_url(url)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* shell = new SignInShell(this);
    outer->addWidget(shell);
    QVBoxLayout* card = shell->card();

    // 1. Spinner and heading.
    LoadingRow::Look heading = LoadingRow::busy(QMargins());
    heading.centred = false;
    heading.alignment = Qt::AlignVCenter;
    heading.textPx = 13;
    heading.textWeight = QFont::DemiBold;
    heading.textColor = Theme::text();
    auto* top = new LoadingRow(heading, QStringLiteral("Waiting for approval in your browser"), this);
    ShownText::setAccessibleName(top->spinner(), QStringLiteral("Waiting"));
    card->addWidget(top);

    // 2. The code.
    auto* codeColumn = new QVBoxLayout;
    codeColumn->setSpacing(6);
    QFont caps = PGFont::system(10, QFont::DemiBold);
    caps.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    codeColumn->addWidget(Label::plain(QStringLiteral("CODE"), caps, Theme::faint(), this));

    auto* box = new CodeBox(this);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 12, 0, 12);
    QFont mono = PGFont::mono(26, QFont::DemiBold);
    mono.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    auto* codeLabel = Label::plain(displayCode(code), mono, Theme::text(), box);
    codeLabel->setObjectName(QStringLiteral("signInCode"));
    codeLabel->setAlignment(Qt::AlignCenter);
    codeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    boxLayout->addWidget(codeLabel);
    codeColumn->addWidget(box);

    codeColumn->addWidget(Label::plain(QStringLiteral("Approve only if the browser shows this same code."),
                                    PGFont::system(11, QFont::Normal), Theme::muted(), this));
    card->addLayout(codeColumn);

    // 3. Open again, Cancel.
    auto* buttons = new QHBoxLayout;
    auto* again = new GhostButton(QStringLiteral("Open the page again"), this);
    again->setObjectName(QStringLiteral("openAgainButton"));
    connect(again, &QAbstractButton::clicked, this, [this] { UrlOpener::open(m_url); });
    buttons->addWidget(again);
    buttons->addStretch(1);
    auto* cancel = new GhostButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QAbstractButton::clicked, session, &Session::cancelSignIn);
    buttons->addWidget(cancel);
    card->addLayout(buttons);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, session, &Session::cancelSignIn);
}
