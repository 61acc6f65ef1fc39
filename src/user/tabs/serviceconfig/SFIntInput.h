#pragma once

#include "user/tabs/serviceconfig/SFInput.h"

// A whole-number field. What the caller sets is shown as it is (also outside
// the range); a number the user commits (Return or leaving the field) is
// clamped into [min, max] and reported through committed(). Text that is not
// a whole number stores nothing.
class SFIntInput : public SFInput {
    Q_OBJECT
public:
    SFIntInput(qint64 value, qint64 min, qint64 max, QWidget* parent = nullptr);

    qint64 value() const { return m_value; }
    void setValue(qint64 value); // shown unchanged, never clamped
    qint64 minimum() const { return m_min; }
    qint64 maximum() const { return m_max; }

    // The clamped value for a committed text; none when it is not a whole number.
    static std::optional<qint64> parse(const QString& text, qint64 min, qint64 max);

signals:
    void committed(qint64 value);

private:
    void commit();

    qint64 m_value;
    qint64 m_min;
    qint64 m_max;
};
