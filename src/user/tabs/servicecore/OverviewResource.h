#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class Label;
class Meter;
class SCSpark;

// One resource column of the runtime card: label and sparkline, the current
// value, the limit line and a bar.
class OverviewResource : public QWidget {
    Q_OBJECT
public:
    OverviewResource(const QString& label, const QColor& color, QWidget* parent = nullptr);

    void show(const QString& value, const QString& sub, double pct, const QList<double>& spark);
    QString value() const;
    QString sub() const;
    double pct() const;
    SCSpark* spark() const { return m_spark; }

private:
    Label* m_value;
    Label* m_sub;
    Meter* m_bar;
    SCSpark* m_spark;
};
