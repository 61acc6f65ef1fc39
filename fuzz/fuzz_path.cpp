// The path builder: a request is either refused before anything is sent, or
// the target Qt puts on the request line is exactly the built path (in the
// normal form of URI syntax: escapes of unreserved characters decoded, hex
// digits upper-case). The check is independent of the builder's own: the
// target must have the same segments as the built path, each one the same
// text once percent-decoded.

#include "FuzzKit.h"

#include "core/API.h"

#include <QList>
#include <QUrl>

namespace {

QList<QByteArray> decodedSegments(const QByteArray& path)
{
    QList<QByteArray> out;
    for (const QByteArray& s : path.split('/'))
        out.append(QByteArray::fromPercentEncoding(s));
    return out;
}

// Builds the path to try from the input: raw text, or segments (separated by
// 0x00) escaped with seg(), with an optional escaped query.
QString pathFrom(const QByteArray& in)
{
    if (in.isEmpty())
        return QStringLiteral("/");
    const uint8_t mode = uint8_t(in.at(0));
    const QByteArray rest = in.mid(1);
    if ((mode & 3) == 0)
        return QString::fromUtf8(rest);
    QString path;
    const QList<QByteArray> parts = rest.split('\0');
    for (const QByteArray& p : parts) {
        path += QLatin1Char('/');
        if ((mode & 3) == 1)
            path += API::seg(QString::fromUtf8(p));
        else
            path += QString::fromLatin1(p); // raw bytes as Latin-1 text: any character
        if (path.size() > 4096)
            break;
    }
    if (mode & 4)
        path += QStringLiteral("?q=") + API::queryValue(QString::fromUtf8(rest));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = pathFrom(fuzz::bytes(data, size));
    const Result<BuiltRequest> built = API(QStringLiteral("t")).request(ApiPath::fromText(path), QStringLiteral("GET"));
    if (!built.ok()) {
        FUZZ_REQUIRE(built.error().kind() == APIError::Kind::BadUrl, "refused with another error");
        return 0;
    }
    FUZZ_REQUIRE(API::isSafePath(path), "an unsafe path was built");
    FUZZ_REQUIRE(!path.contains(QLatin1Char('#')), "a path with a fragment was built");

    const QByteArray sent = API::wireTarget(built->request.url());
    const QByteArray intended = "/api" + path.toUtf8();
    FUZZ_REQUIRE(sent == API::normalTarget(intended), "the target on the wire is not the built path");

    const qsizetype sq = sent.indexOf('?');
    const qsizetype iq = intended.indexOf('?');
    FUZZ_REQUIRE((sq < 0) == (iq < 0), "the query appeared or went");
    const QList<QByteArray> a = decodedSegments(sq < 0 ? sent : sent.left(sq));
    const QList<QByteArray> b = decodedSegments(iq < 0 ? intended : intended.left(iq));
    FUZZ_REQUIRE(a == b, "the segments on the wire differ from the built ones");
    for (qsizetype i = 1; i < a.size(); ++i)
        FUZZ_REQUIRE(!a.at(i).isEmpty() && a.at(i) != "." && a.at(i) != "..", "a dot or empty segment was sent");
    if (sq >= 0)
        FUZZ_REQUIRE(QByteArray::fromPercentEncoding(sent.mid(sq)) == QByteArray::fromPercentEncoding(intended.mid(iq)),
                     "the query on the wire differs");
    return 0;
}
