#include "user/tabs/storage/StorageParts.h"

#include "kit/Icons.h"

#include <QLabel>

QLabel* StorageParts::symbol(const QString& name, int px, const QColor& tone)
{
    auto* l = new QLabel;
    l->setPixmap(Icons::pixmap(name, tone, px, l->devicePixelRatioF()));
    l->setFixedSize(px, px);
    return l;
}
