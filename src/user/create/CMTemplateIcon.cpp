/*
 * Maps a template's category to a symbol name through a table built on the first call and kept for
 * later ones.
 */
#include "user/create/CMTemplateIcon.h"

#include <QHash>

QString CMTemplateIcon::symbol(const CMTemplate& t)
{
    static const QHash<QString, QString> byCategory = {
        {QStringLiteral("automation"), QStringLiteral("arrow.triangle.branch")},
        {QStringLiteral("ai"), QStringLiteral("sparkles")},
        {QStringLiteral("data"), QStringLiteral("tablecells")},
        {QStringLiteral("storage"), QStringLiteral("externaldrive")},
        {QStringLiteral("devtools"), QStringLiteral("hammer")},
        {QStringLiteral("monitoring"), QStringLiteral("waveform.path.ecg")},
        {QStringLiteral("content"), QStringLiteral("doc.richtext")},
    };
    // The category is optional and is tested before it is read. "ai" gives "sparkles", while "AI"
    // matches no key and gets the fallback.
    if (t.category)
        if (const auto it = byCategory.constFind(*t.category); it != byCategory.constEnd())
            return *it;
    return QStringLiteral("shippingbox");
}
