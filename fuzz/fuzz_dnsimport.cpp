// The DNS bulk import's text: whatever is pasted, every record has a type,
// a name and a content without a line end or a carriage return in them, in
// text order; and the text kept after any number of created records reads
// back as exactly the records and skipped lines that were not created.

#include "FuzzKit.h"

#include "core/dns/DnsImport.h"

#include <QJsonObject>

namespace {

QList<QJsonObject> bodies(const DnsImport& plan, qsizetype from = 0)
{
    QList<QJsonObject> out;
    for (qsizetype i = from; i < plan.records().size(); ++i)
        out << plan.records().at(i).body;
    return out;
}

bool hasLineEnd(const QString& s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    const DnsImport plan = DnsImport::parse(text);

    int previous = -1;
    for (const DnsImport::Record& r : plan.records()) {
        FUZZ_REQUIRE(r.line > previous && r.line < plan.lines().size(), "records out of text order");
        previous = r.line;
        for (const char* key : {"type", "name", "content"}) {
            const QString v = r.body.value(QLatin1String(key)).toString();
            FUZZ_REQUIRE(!v.isEmpty(), "an empty field");
            FUZZ_REQUIRE(!hasLineEnd(v), "a line end inside a field");
            FUZZ_REQUIRE(!v.startsWith(QLatin1Char(' ')) && !v.endsWith(QLatin1Char(' ')), "a field with spaces around it");
        }
        FUZZ_REQUIRE(r.body.value(QLatin1String("ttl")).toInt() == 1, "not Auto TTL");
    }
    for (const QString& line : plan.lines())
        FUZZ_REQUIRE(!hasLineEnd(line), "a line holding a line end");
    for (int index : plan.skipped())
        FUZZ_REQUIRE(index >= 0 && index < plan.lines().size(), "a skipped line out of range");

    // The kept text after 0, some and all records created.
    const qsizetype n = plan.records().size();
    fuzz::Rng rng(size);
    for (const qsizetype created : {qsizetype(0), qsizetype(rng.below(uint64_t(n) + 1)), n}) {
        const QString kept = plan.remainingText(created);
        const DnsImport again = DnsImport::parse(kept);
        FUZZ_REQUIRE(bodies(again) == bodies(plan, created), "the kept text reads back other records");
        FUZZ_REQUIRE(again.skipped().size() == plan.skipped().size(), "the kept text reads back other skipped lines");
        FUZZ_REQUIRE(again.remainingText(0) == kept, "the kept text is not kept as it is");
        const DnsImportOutcome o = DnsImportOutcome::of(plan, created, std::nullopt);
        FUZZ_REQUIRE(o.closes == (plan.skipped().isEmpty()), "closes although lines were skipped, or the reverse");
        FUZZ_REQUIRE(o.closes ? o.remainingText.isEmpty() : o.remainingText == kept, "the outcome keeps another text");
    }
    return 0;
}
