#include "kit/controls/PGSelect.h"

#include "kit/PGFont.h"
#include "kit/ShownText.h"

PGSelect::PGSelect(const QList<Option>& options, const QVariant& value, std::optional<int> width, QWidget* parent)
    : QComboBox(parent), m_options(options)
{
    setFont(PGFont::system(11));
    setFocusPolicy(Qt::TabFocus);
    for (const auto& [v, label] : options)
        addItem(ShownText::held(label), v); // the options keep the whole label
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
