#pragma once

#include <QModelIndex>

#include <functional>

class QAbstractItemView;
class QObject;

// The one rule for list items that run an action when chosen: a click (the
// view's `clicked`), or Return, Enter or Space on the current item. Never the
// view's `activated`: under a style that activates items on a single click
// (KDE follows the desktop's single-click setting) one click emits both
// `clicked` and `activated`, and an action wired to both runs twice (a toggle
// undoes itself). The keys are taken before the view sees them, so the view
// emits no `activated` for them either. `action` runs while `context` lives.
namespace ItemTrigger {
void connect(QAbstractItemView* view, QObject* context, std::function<void(const QModelIndex&)> action);
}
