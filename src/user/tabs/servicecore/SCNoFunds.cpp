#include "user/tabs/servicecore/SCNoFunds.h"

#include "core/Nav.h"
#include "kit/Confirmer.h"

#include <QMessageBox>
#include <QPushButton>

QString SCNoFunds::message(const QString& action, const QString& name)
{
    return QStringLiteral("You don't have enough balance to ") + (action.isEmpty() ? QStringLiteral("deploy") : action)
        + QLatin1Char(' ') + name + QStringLiteral(".\n\nPlease add funds to your wallet to continue using Bremlo services.");
}

QMessageBox* SCNoFunds::show(QWidget* parent, const QString& action, const QString& name, std::function<void()> onDismiss)
{
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("SCNoFunds"));
    box->setIcon(QMessageBox::NoIcon);
    box->setWindowTitle(QStringLiteral("Insufficient Balance"));
    box->setText(QStringLiteral("Insufficient Balance"));
    box->setInformativeText(message(action, name));
    plainMessageTexts(box);
    QPushButton* add = box->addButton(QStringLiteral("Add Funds"), QMessageBox::AcceptRole);
    QPushButton* close = box->addButton(QStringLiteral("Close"), QMessageBox::RejectRole);
    box->setDefaultButton(add);
    box->setEscapeButton(close);
    QObject::connect(box, &QMessageBox::finished, box, [box, add, onDismiss] {
        if (box->clickedButton() == add)
            openWeb(QStringLiteral("billing"));
        if (onDismiss)
            onDismiss();
    });
    box->open();
    return box;
}
