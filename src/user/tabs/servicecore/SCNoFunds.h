#pragma once

#include "kit/Confirmer.h"

#include <QString>

#include <functional>

class QObject;
class QWidget;

// The "Insufficient Balance" alert a deploy refused for lack of funds (402)
// raises, asked through the Confirmer (so it opens without blocking, and
// tests answer it by hand). "Add Funds" opens the web app's billing page,
// "Close" only dismisses it. `onDismiss` runs once however it closes, while
// `context` lives.
class SCNoFunds {
public:
    static QString message(const QString& action, const QString& name);
    static Confirmation question(const QString& action, const QString& name);
    static void show(QWidget* parent, const QString& action, const QString& name, QObject* context,
                     std::function<void()> onDismiss = {});
};
