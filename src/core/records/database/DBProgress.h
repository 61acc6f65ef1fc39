#pragma once

#include "core/Decode.h"

#include <QString>

#include <optional>

// One event of a backup's progress stream (the JSON of one "data:" line).
// Phases the client acts on: "dumping", "uploading", and the final
// "completed" and "failed". Byte counts are bytes; `percent` is 0 to 100.
struct DBProgress {
    std::optional<QString> backupId;
    QString phase;
    std::optional<double> dumpedBytes;
    std::optional<double> processedBytes;
    std::optional<double> totalBytes;
    std::optional<double> uploadedBytes;
    std::optional<double> percent;
    std::optional<QString> message;
    std::optional<QString> error;

    static DBProgress read(const dec::Obj& o)
    {
        return {o.opt<QString>("backupId"),     o.req<QString>("phase"),         o.opt<double>("dumpedBytes"),
                o.opt<double>("processedBytes"), o.opt<double>("totalBytes"),     o.opt<double>("uploadedBytes"),
                o.opt<double>("percent"),        o.opt<QString>("message"),       o.opt<QString>("error")};
    }
    bool operator==(const DBProgress&) const = default;

    // "completed" or "failed": the stream ends with it.
    bool isFinal() const { return phase == QLatin1String("completed") || phase == QLatin1String("failed"); }
};
