#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// Reply of GET "/github/repos/<owner>/<name>/branches", read as an optional
// record (a body of null is no list and no error).
struct CMBranchList {
    struct B {
        QString name;
        std::optional<bool> isProtected; // JSON key "protected"

        static B read(const dec::Obj& o) { return {o.req<QString>("name"), o.opt<bool>("protected")}; }
    };
    QList<B> branches;

    static CMBranchList read(const dec::Obj& o) { return {o.req<QList<B>>("branches")}; }
};
