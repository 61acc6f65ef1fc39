#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class QAbstractButton;

// The history range selector: one pill per range on a tinted track; the
// chosen one is raised. Clicking a pill emits its hours.
class SCRangePills : public QWidget {
    Q_OBJECT
public:
    // ("24h", 24), ("7d", 168), ("30d", 720)
    static const QList<QPair<QString, int>>& ranges();

    explicit SCRangePills(int hours, QWidget* parent = nullptr);

    void setHours(int hours);
    int hours() const { return m_hours; }
    QAbstractButton* pill(int i) const { return m_pills.value(i); }

signals:
    void picked(int hours);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int m_hours;
    QList<QAbstractButton*> m_pills;
};
