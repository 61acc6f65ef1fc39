#pragma once

#include "kit/Theme.h"

#include <QColor>
#include <QHash>
#include <QString>

#include <optional>

// Where a policy version came from, as the chip of the history and the
// version sheet names it: the table's label and colour, else the word
// itself in the muted colour (an absent source is an empty muted chip).
struct PGPolicySource {
    QString label;
    QColor tone;

    static PGPolicySource of(const std::optional<QString>& source)
    {
        static const QHash<QString, PGPolicySource> table{
            {QStringLiteral("editor"), {QStringLiteral("Editor"), Theme::muted()}},
            {QStringLiteral("cli"), {QStringLiteral("CLI"), Theme::muted()}},
            {QStringLiteral("rollback"), {QStringLiteral("Rollback"), Theme::info()}},
            {QStringLiteral("drift"), {QStringLiteral("Changed outside Bremlo"), Theme::warn()}},
            {QStringLiteral("recovered"), {QStringLiteral("Recovered"), QColor(0xA7, 0x8B, 0xFA)}},
            {QStringLiteral("bootstrap"), {QStringLiteral("First version"), Theme::muted()}},
        };
        const QString key = source.value_or(QString());
        return table.value(key, PGPolicySource{key, Theme::muted()});
    }
};
