// The strict date parser: only full ISO-8601 timestamps with a zone pass, a
// parsed date is valid, in UTC and survives a round trip, and the formatters
// built on it never fail.

#include "FuzzKit.h"

#include "core/Fmt.h"

#include <QRegularExpression>
#include <QTimeZone>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral(
        "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(\\.[0-9]+)?(Z|[+-][0-9]{2}:[0-9]{2})")));

    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    const std::optional<QDateTime> d = Fmt::date(text);
    if (d) {
        FUZZ_REQUIRE(shape.match(text).hasMatch(), "a text of another shape was accepted");
        FUZZ_REQUIRE(d->isValid(), "an invalid date was returned");
        FUZZ_REQUIRE(d->timeSpec() == Qt::UTC, "the date is not in UTC");
        // Written back (where the year keeps four digits in UTC), it reads the same.
        if (d->date().year() >= 1000 && d->date().year() <= 9999) {
            const QString again = d->toString(Qt::ISODateWithMs);
            const std::optional<QDateTime> back = Fmt::date(again);
            FUZZ_REQUIRE(back && *back == *d, "a parsed date does not survive a round trip");
        }
        FUZZ_REQUIRE(!Fmt::stampAt(*d).isEmpty(), "no stamp for a valid date");
        FUZZ_REQUIRE(!Fmt::ago(*d, QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC)).isEmpty(), "no age");
    } else {
        FUZZ_REQUIRE(Fmt::stamp(text) == Fmt::dash(), "an unparsable date was stamped");
    }
    (void)Fmt::stamp(std::nullopt);
    return 0;
}
