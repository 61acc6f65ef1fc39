#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;
class Spinner;

// The busy look of a button with a leading symbol: while busy a small
// spinner turns where the symbol sits (the symbol's room is kept so the
// label does not move); otherwise the symbol shows. `gap` is the button's
// room between symbol and label.
class DBBusyIcon : public QObject {
    Q_OBJECT
public:
    DBBusyIcon(QAbstractButton* button, const QString& symbol, const QColor& color, int gap);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QAbstractButton* m_button;
    QString m_symbol;
    QColor m_color;
    int m_gap;
    Spinner* m_spinner;
    bool m_busy = false;
};
