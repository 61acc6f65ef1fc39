/*
 * Signs a device in for a member from a pasted register link. setUrl and setMember fill in the
 * form, accepts judges the link by its form alone, and submit posts both values and reports the
 * outcome as a toast. m_busy spans the request and lets one submission run at a time. The request
 * belongs to the session, so its toast and the mesh signal do not depend on this object still
 * being there.
 */
#include "core/mesh/MeshLinkSignIn.h"

#include "core/API.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/mesh/MeshDevices.h"
#include "core/paths/MeshPaths.h"

#include <QRegularExpression>
#include <QSettings>

const QString MeshLinkSignIn::PrefixKey = QStringLiteral("mesh/authRequestPrefix");
// Not the control server's prefix: a stand-in of the same shape, so that the
// second link form accepts nothing real until the setting names the prefix.
const QString MeshLinkSignIn::PlaceholderPrefix = QStringLiteral("placeholder-x-");

MeshLinkSignIn::MeshLinkSignIn(Session* session, QString slug, QObject* parent)
    : QObject(parent), m_session(session), m_slug(std::move(slug))
{
}

QString MeshLinkSignIn::authPrefix()
{
    // Thirteen letters or dashes plus the closing dash make 14 characters; anchoring refuses a
    // longer setting that merely contains such a piece.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("[a-z-]{13}-")));
    // Read anew on each call, so a changed setting counts from the next check.
    const QString set = QSettings().value(PrefixKey).toString();
    return shape.match(set).hasMatch() ? set : PlaceholderPrefix;
}

bool MeshLinkSignIn::accepts(const QString& url, const QString& prefix)
{
    const QString link = Text::trimSpaceTab(url);
    // "$" also matches before a final line feed; the link must really end there.
    static const QRegularExpression path(QStringLiteral("/register/[A-Za-z0-9_-]{8,128}/?\\z"));
    if (path.match(link).hasMatch())
        return true;
    // The prefix is escaped to be matched as plain text. With a 14-character prefix the code needs
    // 38 characters: the prefix and 24 more.
    const QRegularExpression code(QStringLiteral("[?&]code=") + QRegularExpression::escape(prefix)
                                  + QStringLiteral("[A-Za-z0-9_-]{24}"));
    return code.match(link).hasMatch();
}

QString MeshLinkSignIn::memberTitle(const PGMeshMember& m)
{
    // A choice's title: what can be read of the name.
    return Text::shownSlice(m.name ? *m.name : m.email.value_or(QString()), Qt::ElideMiddle) + QStringLiteral(" (")
           + Text::shownSlice(m.role.value_or(QString())) + QLatin1Char(')');
}

void MeshLinkSignIn::setUrl(const QString& url)
{
    m_url = url;
    emit changed();
}

void MeshLinkSignIn::setMember(const QString& userId)
{
    m_member = userId;
    emit changed();
}

void MeshLinkSignIn::submit(std::function<void()> onDone)
{
    // The same conditions as canSubmit, and a living session; otherwise the call does nothing and
    // `onDone` does not run.
    if (!ok() || m_member.isEmpty() || m_busy || !m_session)
        return;
    m_busy = true;
    emit changed();
    QPointer<Session> s(m_session);
    QPointer<MeshLinkSignIn> self(this);
    // Trimmed as in accepts, so the text sent is the text that was checked.
    const QJsonObject body{{"url", Text::trimSpaceTab(m_url)}, {"memberUserId", m_member}};
    m_session->api()
        .send(MeshPaths::registerLink(m_slug), QStringLiteral("POST"), body, m_session)
        ->then(m_session, [s, self, onDone](const HttpResult& r) {
            const Result<QByteArray> res = API::body(r, ErrorRule::Pages);
            if (res.ok()) {
                s->setNotice(QStringLiteral("Device signed in"));
                // The link is cleared after a success but kept after a failure, so it can be sent
                // again. The chosen member stays in both cases.
                if (self)
                    self->m_url.clear();
                emit s->meshChanged();
                if (onDone && self)
                    onDone();
            } else {
                s->setNotice(QStringLiteral("The device could not be signed in: ")
                             + res.error().textOr(QStringLiteral("Something went wrong")));
            }
            // Checked again, because the signal or `onDone` may have deleted this object. Busy
            // ends last, so `onDone` still sees it set.
            if (self) {
                self->m_busy = false;
                emit self->changed();
            }
        });
}
