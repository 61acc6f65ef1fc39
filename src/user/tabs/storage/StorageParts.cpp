/*
 * Makes an icon label of fixed square size, its pixmap requested for the label's device pixel
 * ratio.
 */
#include "user/tabs/storage/StorageParts.h"

#include "kit/Icons.h"

#include "kit/controls/Label.h"

Label* StorageParts::symbol(const QString& name, int px, const QColor& tone)
{
    auto* l = new Label;
    l->setPixmap(Icons::pixmap(name, tone, px, l->devicePixelRatioF()));
    l->setFixedSize(px, px);
    return l;
}
