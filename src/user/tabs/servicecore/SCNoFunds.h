#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

// The "Insufficient Balance" alert a deploy refused for lack of funds (402)
// raises. It opens without blocking; "Add Funds" opens the web app's billing
// page, "Close" only dismisses it. `onDismiss` runs once however it closes.
class SCNoFunds {
public:
    static QString message(const QString& action, const QString& name);
    static QMessageBox* show(QWidget* parent, const QString& action, const QString& name,
                             std::function<void()> onDismiss = {});
};
