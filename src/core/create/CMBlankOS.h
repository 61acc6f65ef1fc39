#pragma once

#include <QList>
#include <QString>

// One Linux distribution a bare box can start from; `id` is sent as "baseImage".
struct CMBlankOS {
    QString id;
    QString label;
    QString image; // the container image, shown only
    QString emoji; // the row's picture
    bool isDefault = false;

    static const QList<CMBlankOS>& all();
};
