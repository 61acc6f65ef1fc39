/*
 * Supplies the fixed choice of Linux distributions for a bare box. The table is built on the first
 * call and shared by later callers as a const reference; CreateMenuModel::createBlank() sends the
 * `id` of the chosen entry and also puts it into its busy kind.
 */
#include "core/create/CMBlankOS.h"

const QList<CMBlankOS>& CMBlankOS::all()
{
    // Values follow the field order of CMBlankOS, and the last one is isDefault. Ubuntu 22.04
    // alone carries true, so moving the default means changing two rows.
    static const QList<CMBlankOS> list = {
        {QStringLiteral("ubuntu-22.04"), QStringLiteral("Ubuntu 22.04 LTS"), QStringLiteral("ubuntu:22.04"),
         QStringLiteral("\U0001F427"), true},
        {QStringLiteral("ubuntu-24.04"), QStringLiteral("Ubuntu 24.04 LTS"), QStringLiteral("ubuntu:24.04"),
         QStringLiteral("\U0001F427"), false},
        {QStringLiteral("debian-12"), QStringLiteral("Debian 12 (Bookworm)"), QStringLiteral("debian:12"),
         QStringLiteral("\U0001F300"), false},
        {QStringLiteral("alpine-3.20"), QStringLiteral("Alpine 3.20"), QStringLiteral("alpine:3.20"),
         QStringLiteral("\U0001F3D4\uFE0F"), false},
        {QStringLiteral("fedora-40"), QStringLiteral("Fedora 40"), QStringLiteral("fedora:40"),
         QStringLiteral("\U0001F3A9"), false},
        {QStringLiteral("almalinux-9"), QStringLiteral("AlmaLinux 9"), QStringLiteral("almalinux:9"),
         QStringLiteral("\U0001F409"), false},
        {QStringLiteral("rockylinux-9"), QStringLiteral("Rocky Linux 9"), QStringLiteral("rockylinux:9"),
         QStringLiteral("\U0001FAA8"), false},
    };
    return list;
}
