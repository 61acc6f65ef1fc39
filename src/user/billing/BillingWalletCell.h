#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class BillingModel;
class QAbstractButton;
class QLineEdit;

// The wallet cell of the billing pane: the balance, this month's spending,
// the quick amounts, the amount field and "Add funds". The field, the chips
// and the button follow the amount as it is typed, without a redraw.
class BillingWalletCell : public QWidget {
    Q_OBJECT
public:
    explicit BillingWalletCell(BillingModel* model, QWidget* parent = nullptr);

private:
    void updateTopupControls();

    BillingModel* m;
    QPointer<QLineEdit> m_amountField;
    QPointer<QAbstractButton> m_addFunds;
    QList<QPointer<QAbstractButton>> m_chips;
};
