/*
 * Keeps a whole number behind a text field: typing changes only the text, and commit() parses it,
 * clamps it, stores it and then reports it.
 */
#include "user/tabs/serviceconfig/SFIntInput.h"

#include <algorithm>

SFIntInput::SFIntInput(qint64 value, qint64 min, qint64 max, QWidget* parent)
    : SFInput(QString(), false, parent), m_value(value), m_min(min), m_max(max)
{
    setText(QString::number(value));
    connect(this, &QLineEdit::editingFinished, this, &SFIntInput::commit);
}

void SFIntInput::setValue(qint64 value)
{
    m_value = value;
    const QString t = QString::number(value); // no digit grouping
    // Rewriting equal text would move the caret.
    if (text() != t)
        setText(t);
}

std::optional<qint64> SFIntInput::parse(const QString& text, qint64 min, qint64 max)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok); // overflow fails too
    if (!ok)
        return std::nullopt;
    // Needs min <= max; with a range of 1 to 10, "25" gives 10.
    return std::clamp(n, min, max);
}

void SFIntInput::commit()
{
    const auto n = parse(text(), m_min, m_max);
    if (!n) {
        setValue(m_value); // nothing stored: the field shows the value again
        return;
    }
    // Stored before the signal, so a handler reading value() gets the new number.
    setValue(*n);
    emit committed(*n);
}
