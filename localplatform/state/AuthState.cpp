/*
 * Issues, checks and revokes bearer tokens, kept in one hash from token to administrator flag; a
 * token counts as long as its key is in that hash.
 */
#include "AuthState.h"

#include <QRandomGenerator>

namespace lp {

QString AuthState::issueToken(bool admin)
{
    QString token;
    do {
        // 24 random bytes give 48 hex digits; a token already in use is drawn again.
        token = QStringLiteral("lp_") + randomHex(24);
    } while (tokens.contains(token));
    tokens.insert(token, admin);
    return token;
}

void AuthState::revokeToken(const QString& token)
{
    tokens.remove(token);
}

bool AuthState::authorized(const Request& r, bool* admin) const
{
    const QString token = r.bearer();
    const auto it = tokens.constFind(token);
    // The end iterator has no value to read, so known guards it.value() below.
    const bool known = !token.isEmpty() && it != tokens.cend();
    if (admin)
        *admin = known && it.value();
    return known;
}

QJsonObject AuthState::userRecord(bool admin) const
{
    QJsonObject u = user;
    u.insert(QStringLiteral("isAdmin"), admin);
    return u;
}

QString AuthState::randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char& c : raw)
        c = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

QString AuthState::randomCode()
{
    static constexpr char letters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ"; // no I or O
    QString code;
    // sizeof counts the closing NUL; minus 1 leaves indexes 0 to 23.
    for (int i = 0; i < 4; ++i)
        code += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    code += QLatin1Char('-');
    for (int i = 0; i < 4; ++i)
        code += QLatin1Char(char('0' + QRandomGenerator::global()->bounded(10)));
    return code;
}

} // namespace lp
