#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <utility>

class QAbstractButton;

// A segmented picker: one segment per option, those whose value equals the
// current value drawn selected. A press on a segment whose value differs
// calls `onChange` with that value; a press on a selected one calls nothing.
// The picker never changes its value itself: the owner calls setValue().
// Disabled, it ignores presses and draws at half opacity.
class DBSegmented : public QWidget {
    Q_OBJECT
public:
    using Option = std::pair<QVariant, QString>; // value, label

    DBSegmented(const QList<Option>& options, const QVariant& value, std::function<void(const QVariant&)> onChange,
                QWidget* parent = nullptr);

    QVariant value() const { return m_value; }
    void setValue(const QVariant& value);
    void setDisabled(bool disabled);
    bool isSelected(int index) const;
    QList<QAbstractButton*> segments() const { return m_segments; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Option> m_options;
    QList<QAbstractButton*> m_segments;
    QVariant m_value;
    std::function<void(const QVariant&)> m_onChange;
};
