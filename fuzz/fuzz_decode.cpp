// The decoding kit and the records: no body may crash it, and what it accepts
// keeps the kit's rules (integers exact, optional records and
// the null body).

#include "FuzzKit.h"

#include "core/Decode.h"
#include "core/Session.h"
#include "core/records/ContainerStat.h"
#include "core/records/CurrentSubscription.h"
#include "core/records/DatabaseItem.h"
#include "core/records/Logs.h"
#include "core/records/Me.h"
#include "core/records/Metrics.h"
#include "core/records/ServiceItem.h"
#include "core/records/Wallet.h"
#include "core/records/Workspace.h"

namespace {

// The optional form agrees with the plain one, and a null body is "none".
template <class T>
void record(const QByteArray& body)
{
    const std::optional<T> plain = dec::parse<T>(body);
    const std::optional<std::optional<T>> opt = dec::parse<std::optional<T>>(body);
    if (dec::isJsonNull(body)) {
        FUZZ_REQUIRE(!plain, "a null body is not a record");
        FUZZ_REQUIRE(opt && !*opt, "a null body is an absent optional record");
    } else {
        FUZZ_REQUIRE(plain.has_value() == opt.has_value(), "optional and plain forms disagree");
        FUZZ_REQUIRE(!opt || opt->has_value(), "a record body gives a record");
    }
}

void integersInRange(const QByteArray& body)
{
    if (const auto l = dec::parse<QList<qint64>>(body)) {
        for (const qint64 v : *l)
            // Past 2^53 only an integer the body writes out digit for digit.
            FUZZ_REQUIRE((v <= dec::MaxExactInteger && v >= -dec::MaxExactInteger)
                             || body.contains(QByteArray::number(v)),
                         "an integer beyond 2^53 accepted that the body does not hold exactly");
        // Every integer is also a number, with the same value.
        const auto d = dec::parse<QList<double>>(body);
        FUZZ_REQUIRE(d && d->size() == l->size(), "integers that are not numbers");
        for (qsizetype i = 0; i < l->size(); ++i)
            FUZZ_REQUIRE(double(l->at(i)) == d->at(i), "integer differs from its number");
    }
    if (const auto l = dec::parse<QList<int>>(body))
        FUZZ_REQUIRE(dec::parse<QList<qint64>>(body).has_value(), "an int list that is no integer list");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body = fuzz::bytes(data, size);

    record<WorkspaceList>(body);
    record<ServiceList>(body);
    record<DatabaseList>(body);
    record<StatList>(body);
    record<Me>(body);
    record<Metrics>(body);
    record<Wallet>(body);
    record<CurrentSubscription>(body);
    record<Logs>(body);
    record<Session::Started>(body);

    integersInRange(body);
    (void)dec::parse<QMap<QString, double>>(body);
    (void)dec::parse<QMap<QString, QList<bool>>>(body);
    (void)dec::parse<QList<std::optional<QString>>>(body);
    (void)dec::parse<QList<QJsonObject>>(body);

    // A value already in hand goes through the same codecs.
    QJsonValue v;
    if (dec::parseJson(body, &v)) {
        (void)dec::from<WorkspaceList>(v);
        (void)dec::from<QList<qint64>>(v);
    }
    return 0;
}
