#pragma once

#include <QList>
#include <QString>

// One Windows version a virtual machine can boot; `id` is sent as "version".
// `free` marks the versions whose guest image runs as a free evaluation.
struct CMWinOS {
    QString id;
    QString label;
    bool free = false;
    bool isDefault = false;

    static const QList<CMWinOS>& all();
};
