/*
 * Swaps one widget for another in a layout, accepting null for any argument.
 */
#include "kit/frames/SwapWidget.h"

#include <QLayout>
#include <QWidget>

void swapWidget(QLayout* layout, QWidget* old, QWidget* fresh)
{
    if (layout && old && fresh)
        delete layout->replaceWidget(old, fresh);
    if (old) {
        old->hide();
        old->deleteLater();
    }
}
