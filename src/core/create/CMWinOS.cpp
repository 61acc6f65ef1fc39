/*
 * Supplies the fixed table of Windows versions, built on first use, whose `id`
 * CreateMenuModel::createWindows() sends.
 */
#include "core/create/CMWinOS.h"

const QList<CMWinOS>& CMWinOS::all()
{
    // The two flags are `free`, then isDefault; only Windows Server 2022 sets the second.
    static const QList<CMWinOS> list = {
        {QStringLiteral("server-2022"), QStringLiteral("Windows Server 2022"), true, true},
        {QStringLiteral("server-2025"), QStringLiteral("Windows Server 2025"), true, false},
        {QStringLiteral("server-2019"), QStringLiteral("Windows Server 2019"), true, false},
        {QStringLiteral("win-11"), QStringLiteral("Windows 11 Pro"), false, false},
        {QStringLiteral("win-10"), QStringLiteral("Windows 10 Pro"), false, false},
    };
    return list;
}
