#pragma once

#include <QComboBox>
#include <QList>
#include <QVariant>

#include <optional>
#include <utility>

// A small drop-down menu, one item per option. Shows the option whose value
// equals the current value (none when no option matches); choosing an item
// makes its value the current one and reports it through picked().
//
// The items hold their labels' slices (ShownText::held) and the options keep
// the whole labels. Without a fixed width the menu is as wide as its widest
// slice up to MostWidth, and the shown label is elided to the menu's width:
// a server's name of megabytes neither widens a form nor is laid out whole.
class PGSelect : public QComboBox {
    Q_OBJECT
public:
    using Option = std::pair<QVariant, QString>; // value, label
    static constexpr int MostWidth = 320;

    PGSelect(const QList<Option>& options, const QVariant& value, std::optional<int> width = std::nullopt,
             QWidget* parent = nullptr);

    QList<Option> options() const { return m_options; }
    QVariant value() const { return m_value; }
    void setValue(const QVariant& value); // shows it; reports nothing

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void picked(const QVariant& value);

protected:
    void initStyleOption(QStyleOptionComboBox* option) const override;

private:
    QSize bounded(QSize natural) const;

    QList<Option> m_options;
    QVariant m_value;
    bool m_fixedWidth = false;
};
