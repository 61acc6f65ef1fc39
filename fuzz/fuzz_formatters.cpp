// The number formatters: any double or integer (NaN, infinities, extremes)
// gives a text without undefined behaviour, and the texts follow printf.

#include "FuzzKit.h"

#include "core/Fmt.h"

#include <cmath>
#include <cstring>

namespace {

// Reads eight bytes from `at` in the machine's byte order, so every bit pattern can occur, NaN and
// infinities included. Bytes past the end of the input stay zero, and memcpy avoids an unaligned
// read.
double doubleAt(const uint8_t* data, size_t size, size_t at)
{
    unsigned char buf[8] = {};
    for (size_t i = 0; i < 8 && at + i < size; ++i)
        buf[i] = data[at + i];
    double d;
    std::memcpy(&d, buf, 8);
    return d;
}

qint64 intAt(const uint8_t* data, size_t size, size_t at)
{
    unsigned char buf[8] = {};
    for (size_t i = 0; i < 8 && at + i < size; ++i)
        buf[i] = data[at + i];
    qint64 v;
    std::memcpy(&v, buf, 8);
    return v;
}

// Empty text fails too.
bool plainDigits(const QString& s)
{
    for (const QChar c : s)
        if (!(c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char('.')))
            return false;
    return !s.isEmpty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The number and the integer share the first eight bytes; byte 8 gives the decimals, from -128
    // to 127, and the low bit of byte 9 the cents.
    const double d = doubleAt(data, size, 0);
    const qint64 n = intAt(data, size, 0);
    const int decimals = size > 8 ? int(int8_t(data[8])) : 2;
    const bool cents = size > 9 && (data[9] & 1);

    const QString i = Fmt::integer(n);
    FUZZ_REQUIRE(plainDigits(i), "integer() gave something other than grouped digits");
    QString ungrouped = i;
    ungrouped.remove(QLatin1Char(','));
    FUZZ_REQUIRE(ungrouped == QString::number(n), "integer() changed the value");

    const QString f = Fmt::fixed(d, decimals);
    FUZZ_REQUIRE(!f.isEmpty(), "fixed() gave nothing");
    // printf is the reference only within these limits; outside them the text just has to be
    // non-empty. The longest case, a sign, 15 digits, a point and 20 decimals, fits the buffer
    // easily.
    if (std::isfinite(d) && std::fabs(d) < 1e15 && decimals >= 0 && decimals <= 20) {
        char buf[512];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, d);
        FUZZ_REQUIRE(f == QString::fromLatin1(buf), "fixed() is not printf");
    }

    for (const QString& s : {Fmt::usd(d, cents), Fmt::span(d), Fmt::gb(d), Fmt::bytes(d)}) {
        FUZZ_REQUIRE(!s.isEmpty(), "a formatter gave nothing");
        if (!std::isfinite(d))
            FUZZ_REQUIRE(s == Fmt::dash(), "a non-finite number was formatted");
    }
    FUZZ_REQUIRE(Fmt::usd(std::nullopt, cents) == Fmt::dash(), "an absent amount was formatted");

    const std::optional<qint64> t = Fmt::truncToInt64(d);
    // A truncated double that fits 64 bits converts back exactly, so equality is the right test.
    // The refusal bound, 9.2e18, lies just under 2^63 (about 9.223e18); between the two, either
    // answer passes.
    if (t)
        FUZZ_REQUIRE(std::isfinite(d) && double(*t) == std::trunc(d), "truncToInt64 changed the value");
    else
        FUZZ_REQUIRE(!std::isfinite(d) || std::fabs(d) >= 9.2e18, "truncToInt64 refused a value in range");

    // Grouping keeps every character but the commas it adds.
    const QString plain = QString::fromLatin1(reinterpret_cast<const char*>(data), qMin<qsizetype>(size, 40));
    QString g = Fmt::grouped(plain);
    // The input here is up to 40 arbitrary Latin-1 characters, not only digits, and just the
    // length is compared.
    FUZZ_REQUIRE(g.size() >= plain.size(), "grouped() lost characters");
    return 0;
}
