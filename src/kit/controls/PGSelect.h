#pragma once

#include <QComboBox>
#include <QList>
#include <QVariant>

#include <optional>
#include <utility>

// A small drop-down menu, one item per option. Shows the option whose value
// equals the current value (none when no option matches); choosing an item
// makes its value the current one and reports it through picked().
class PGSelect : public QComboBox {
    Q_OBJECT
public:
    using Option = std::pair<QVariant, QString>; // value, label

    PGSelect(const QList<Option>& options, const QVariant& value, std::optional<int> width = std::nullopt,
             QWidget* parent = nullptr);

    QList<Option> options() const { return m_options; }
    QVariant value() const { return m_value; }
    void setValue(const QVariant& value); // shows it; reports nothing

signals:
    void picked(const QVariant& value);

private:
    QList<Option> m_options;
    QVariant m_value;
};
