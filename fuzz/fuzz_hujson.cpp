// The Mesh policy text reader (HuJSON: JSON with // and /* */ comments and
// trailing commas, stripped to plain JSON). For any text, stripping never
// makes it longer. For a text that is JSON, stripping leaves it as it is;
// and the same JSON with comments and trailing commas put between its
// tokens (where and which decided by the input) strips to text that reads
// as the same JSON. Comments hold "/", "*", quotes, commas and brackets.

#include "FuzzKit.h"

#include "core/mesh/PGMesh.h"

#include <QJsonDocument>

namespace {

// A comment's text: characters that look like JSON or like comment marks,
// never its own end (a line end for "//", "*/" for "/*").
QString commentText(fuzz::Rng& rng, bool block)
{
    static const QString alphabet = QStringLiteral("/*,]}\"\\ x{[:\t");
    QString out;
    const int n = int(rng.below(6));
    for (int i = 0; i < n; ++i) {
        const QChar c = alphabet.at(qsizetype(rng.below(uint64_t(alphabet.size()))));
        if (block && c == u'/' && out.endsWith(QLatin1Char('*')))
            continue;
        out += c;
    }
    if (block && out.endsWith(QLatin1Char('*')))
        out.chop(1); // "/* x* */" would still be fine; "/* x**/" too, but keep it plain
    return out;
}

QString comment(fuzz::Rng& rng)
{
    switch (rng.below(4)) {
    case 0:
        return QStringLiteral("//") + commentText(rng, false) + QStringLiteral("\n");
    case 1:
        return QStringLiteral("//") + commentText(rng, false) + QStringLiteral("\r\n");
    case 2:
        return QStringLiteral(" //") + commentText(rng, false) + QStringLiteral("\r");
    default:
        return QStringLiteral("/*") + commentText(rng, true) + QStringLiteral("*/");
    }
}

bool structural(QChar c)
{
    return c == u'{' || c == u'}' || c == u'[' || c == u']' || c == u',' || c == u':';
}

// `json` (compact) with comments around structural characters and trailing
// commas before closing brackets of non-empty containers, outside strings.
QString decorate(const QString& json, fuzz::Rng& rng)
{
    QString out;
    bool inString = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const QChar c = json.at(i);
        if (inString) {
            out += c;
            if (c == u'\\' && i + 1 < json.size())
                out += json.at(++i);
            else if (c == u'"')
                inString = false;
            continue;
        }
        if ((c == u'}' || c == u']') && i > 0 && json.at(i - 1) != u'{' && json.at(i - 1) != u'[' && rng.below(2))
            out += rng.below(2) ? QStringLiteral(",") : QStringLiteral(" ,\n");
        if ((i == 0 || structural(c)) && rng.below(4) == 0)
            out += comment(rng);
        out += c;
        if (c == u'"')
            inString = true;
        else if (structural(c) && rng.below(3) == 0)
            out += comment(rng);
    }
    if (rng.below(2))
        out += comment(rng);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray in = fuzz::bytes(data, size);
    const QString text = QString::fromUtf8(in);
    FUZZ_REQUIRE(PGMesh::stripHuJSON(text).size() <= text.size(), "stripping made the text longer");

    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(in, &error);
    if (error.error != QJsonParseError::NoError)
        return 0;
    FUZZ_REQUIRE(PGMesh::stripHuJSON(text) == text, "plain JSON was changed");

    const QString compact = QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
    uint64_t seed = 0;
    for (size_t i = 0; i < size && i < 8; ++i)
        seed = seed << 8 | data[i];
    fuzz::Rng rng(seed ^ size);
    for (int round = 0; round < 4; ++round) {
        const QString hujson = decorate(compact, rng);
        const QString plain = PGMesh::stripHuJSON(hujson);
        QJsonParseError again{};
        const QJsonDocument back = QJsonDocument::fromJson(plain.toUtf8(), &again);
        if (again.error != QJsonParseError::NoError || back != doc) {
            std::fprintf(stderr, "HuJSON: %s\nstripped: %s\n", qPrintable(hujson), qPrintable(plain));
            FUZZ_REQUIRE(false, "comments and trailing commas changed what the text reads as");
        }
    }
    return 0;
}
