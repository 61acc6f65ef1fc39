// The Mesh sign-in link rule: a link is accepted exactly when, spaces and
// tabs around it aside, it ends in "/register/" and 8 to 128 letters,
// digits, "_" or "-" (one "/" may follow), or it holds "?code=" or
// "&code=", the auth-request prefix and 24 such characters. The rule is
// worked out here by hand and must agree.

#include "FuzzKit.h"

#include "core/mesh/MeshLinkSignIn.h"

#include <algorithm>

namespace {

bool keyChar(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
}

bool registerForm(QString link)
{
    if (link.endsWith(QLatin1Char('/')))
        link.chop(1);
    const qsizetype slash = link.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    const QStringView key = QStringView(link).mid(slash + 1);
    if (key.size() < 8 || key.size() > 128 || !std::all_of(key.begin(), key.end(), keyChar))
        return false;
    return QStringView(link).left(slash).endsWith(QLatin1String("/register"));
}

bool codeForm(const QString& link, const QString& prefix)
{
    for (qsizetype at = 0; at + 6 <= link.size(); ++at) {
        const QStringView rest = QStringView(link).mid(at);
        if (!rest.startsWith(QLatin1String("?code=")) && !rest.startsWith(QLatin1String("&code=")))
            continue;
        const QStringView after = rest.mid(6);
        if (!after.startsWith(prefix) || after.size() < prefix.size() + 24)
            continue;
        const QStringView key = after.mid(prefix.size(), 24);
        if (std::all_of(key.begin(), key.end(), keyChar))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first line is the prefix, when the first byte is odd; else the
    // placeholder. The rest is the pasted link.
    QString text = QString::fromUtf8(fuzz::bytes(data, size));
    QString prefix = MeshLinkSignIn::PlaceholderPrefix;
    if (size > 0 && (data[0] & 1)) {
        const qsizetype nl = text.indexOf(QLatin1Char('\n'));
        prefix = text.left(nl < 0 ? 0 : nl);
        text = nl < 0 ? text : text.mid(nl + 1);
    }
    QString link = text;
    while (!link.isEmpty() && (link.front() == u' ' || link.front() == u'\t'))
        link.remove(0, 1);
    while (!link.isEmpty() && (link.back() == u' ' || link.back() == u'\t'))
        link.chop(1);

    const bool accepted = MeshLinkSignIn::accepts(text, prefix);
    FUZZ_REQUIRE(accepted == (registerForm(link) || codeForm(link, prefix)), "the rule and its statement disagree");
    FUZZ_REQUIRE(MeshLinkSignIn::accepts(QStringLiteral(" \t") + text + QStringLiteral("\t "), prefix) == accepted,
                 "spaces around the link changed the answer");
    return 0;
}
