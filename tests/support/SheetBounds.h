#pragma once

// Whether what a sheet shows stays inside it, and its buttons inside the
// window it stands over.

#include <QAbstractScrollArea>
#include <QRect>
#include <QStringList>
#include <QWidget>

// The visible widgets inside `sheet` that reach past its edges, each named by
// its class, object name and rectangle in the sheet. A widget in a scroll
// area's content is held to the area's viewport across only (the content
// scrolls up and down).
inline QStringList outsideOf(QWidget* sheet)
{
    QStringList out;
    const QRect bounds = sheet->rect();
    for (QWidget* w : sheet->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(sheet))
            continue;
        const QRect at(w->mapTo(sheet, QPoint(0, 0)), w->size());
        QAbstractScrollArea* area = nullptr;
        for (QWidget* up = w->parentWidget(); up && up != sheet; up = up->parentWidget()) {
            if (auto* a = qobject_cast<QAbstractScrollArea*>(up); a && a->viewport()->isAncestorOf(w)) {
                area = a;
                break;
            }
        }
        bool inside = bounds.contains(at);
        if (area) {
            const QRect view(area->viewport()->mapTo(sheet, QPoint(0, 0)), area->viewport()->size());
            inside = at.left() >= view.left() && at.right() <= view.right();
        }
        if (!inside)
            out << QStringLiteral("%1 %2 at %3,%4 %5x%6")
                       .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                       .arg(at.x())
                       .arg(at.y())
                       .arg(at.width())
                       .arg(at.height());
    }
    return out;
}

// Whether `w` lies wholly within `window` on the screen.
inline bool insideWindow(const QWidget* w, const QWidget* window)
{
    const QRect at(w->mapToGlobal(QPoint(0, 0)), w->size());
    const QRect bounds(window->mapToGlobal(QPoint(0, 0)), window->size());
    return bounds.contains(at);
}
