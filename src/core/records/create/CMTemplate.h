/*
 * Decodes the marketplace reply into a list of app records, `CMTemplateList::read` taking the
 * "templates" array whose elements have the shape `CMTemplate::read` reads.
 */
#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// One installable marketplace app; identity is `id`.
struct CMTemplate {
    QString id;
    QString name;
    std::optional<QString> description;
    std::optional<QString> category;
    std::optional<bool> needsDatabase;
    std::optional<QString> firstRun;

    static CMTemplate read(const dec::Obj& o)
    {
        // The values fill the members by position, so this order must follow the declarations
        // above.
        return {o.req<QString>("id"),          o.req<QString>("name"),        o.opt<QString>("description"),
                o.opt<QString>("category"),    o.opt<bool>("needsDatabase"),  o.opt<QString>("firstRun")};
    }
};

// Reply of GET "/projects/<workspace>/marketplace/templates".
struct CMTemplateList {
    QList<CMTemplate> templates;

    static CMTemplateList read(const dec::Obj& o) { return {o.req<QList<CMTemplate>>("templates")}; }
};
