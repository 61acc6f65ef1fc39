/*
 * Turns a proposed name into one plain file name by cutting, filtering and shortening in turn,
 * each step working on the result of the one before.
 */
#include "user/tabs/storage/SFFileName.h"

#include "core/PG.h"

namespace SFFileName {

QString safe(const QString& proposed)
{
    QString name = proposed;
    // A missing separator gives -1, so the larger index wins: "a/b\c.txt" has 1 and 3, which
    // leaves "c.txt".
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    QString clean;
    clean.reserve(name.size());
    for (QChar c : name) {
        const auto cat = c.category();
        if (cat == QChar::Other_Control || cat == QChar::Other_Format || cat == QChar::Separator_Line
            || cat == QChar::Separator_Paragraph)
            continue;
        clean.append(c);
    }
    clean = clean.trimmed();
    while (clean.startsWith(QLatin1Char('.')))
        clean.remove(0, 1);
    clean = clean.trimmed();
    clean = PG::fitFileName(clean);
    // A name that ends in a separator, such as "a/", is already empty here.
    if (clean.isEmpty())
        return QString::fromLatin1(Fallback);
    return clean;
}

} // namespace SFFileName
