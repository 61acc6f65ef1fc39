#include "kit/controls/PGSelect.h"

#include <QListView>
#include <QStandardItemModel>

#include "kit/PGFont.h"
#include "kit/ShownText.h"

#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

PGSelect::PGSelect(const QList<Option>& options, const QVariant& value, std::optional<int> width, QWidget* parent)
    : QComboBox(parent), m_options(options)
{
    setFont(PGFont::system(11));
    setFocusPolicy(Qt::TabFocus);
    // One row each, one line high: the list lays out only the rows in
    // view, and the items go in as one batch (a list of thousands is one
    // insertion, not thousands).
    if (auto* view = qobject_cast<QListView*>(this->view()))
        view->setUniformItemSizes(true);
    if (auto* items = qobject_cast<QStandardItemModel*>(model())) {
        QList<QStandardItem*> rows;
        rows.reserve(options.size());
        for (const auto& [v, label] : options) {
            auto* item = new QStandardItem(ShownText::held(label)); // the options keep the whole label
            item->setData(v, Qt::UserRole);
            rows << item;
        }
        items->invisibleRootItem()->appendRows(rows);
    } else {
        for (const auto& [v, label] : options)
            addItem(ShownText::held(label), v);
    }
    m_fixedWidth = width.has_value();
    if (width) {
        setFixedWidth(std::max(0, *width));
    } else {
        setSizeAdjustPolicy(QComboBox::AdjustToContents);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    setValue(value);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= m_options.size())
            return;
        m_value = m_options.at(index).first;
        emit picked(m_value);
    });
}

void PGSelect::setValue(const QVariant& value)
{
    m_value = value;
    int found = -1;
    for (int i = 0; i < m_options.size(); ++i) {
        if (m_options.at(i).first == value) {
            found = i;
            break;
        }
    }
    if (currentIndex() != found)
        setCurrentIndex(found);
}

QSize PGSelect::bounded(QSize natural) const
{
    if (!m_fixedWidth)
        natural.setWidth(std::min(natural.width(), MostWidth));
    return natural;
}

QSize PGSelect::sizeHint() const { return bounded(QComboBox::sizeHint()); }

QSize PGSelect::minimumSizeHint() const { return bounded(QComboBox::minimumSizeHint()); }

void PGSelect::initStyleOption(QStyleOptionComboBox* option) const
{
    QComboBox::initStyleOption(option);
    // The style draws the label clipped, not elided: it gets the slice that
    // fits the field, marked "…" where it was cut.
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, option, QStyle::SC_ComboBoxEditField, this);
    if (field.width() > 0)
        option->currentText = ShownText::elided(option->fontMetrics, option->currentText, Qt::ElideRight, field.width() - 2);
}
