/*
 * Creates a plain QLabel and a plain QMenu, each with the given widget as parent.
 */
#include "kit/Label.h"
#include <QLabel>
void refused(QWidget* w)
{
    auto* l = new QLabel(w);
    (void)l;
}
void refusedMenu(QWidget* w)
{
    auto* m = new QMenu(w);
    (void)m;
}
