/*
 * Builds the low-balance alert in steps: the sentence, the question around it, then the request to
 * the Confirmer. show() hands the same callback to both answers, and only the accepting one opens
 * the billing page first.
 */
#include "user/tabs/servicecore/SCNoFunds.h"

#include "core/Nav.h"

QString SCNoFunds::message(const QString& action, const QString& name)
{
    // An empty action reads as "deploy", so ("", "api") starts "You don't have enough balance to
    // deploy api."
    return QStringLiteral("You don't have enough balance to ") + (action.isEmpty() ? QStringLiteral("deploy") : action)
        + QLatin1Char(' ') + name + QStringLiteral(".\n\nPlease add funds to your wallet to continue using Bremlo services.");
}

Confirmation SCNoFunds::question(const QString& action, const QString& name)
{
    return {QStringLiteral("Insufficient Balance"), message(action, name), QStringLiteral("Add Funds"), false,
            QStringLiteral("Close")};
}

void SCNoFunds::show(QWidget* parent, const QString& action, const QString& name, QObject* context,
                     std::function<void()> onDismiss)
{
    Confirmer::confirm(
        parent, question(action, name), context,
        [onDismiss] {
            openWeb(QStringLiteral("billing"));
            // The callback is empty by default, and calling an empty std::function throws.
            if (onDismiss)
                onDismiss();
        },
        [onDismiss] {
            if (onDismiss)
                onDismiss();
        });
}
