#pragma once

#include "kit/frames/RoundedFrame.h"

#include <QColor>

#include <optional>

class ElideLabel;
class Label;

// A metric tile: a small upper-case label, a large one-line value (shrinking
// to 60 % of its size before it is cut short) and an optional line beneath.
class Stat : public RoundedFrame {
    Q_OBJECT
public:
    explicit Stat(const QString& label = {}, const QString& value = {}, const std::optional<QString>& sub = std::nullopt,
                  const std::optional<QColor>& tone = std::nullopt, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setValue(const QString& value);
    void setSub(const std::optional<QString>& sub);
    // The value's colour; none gives the text colour.
    void setTone(const std::optional<QColor>& tone);

    QString label() const { return m_label; }
    QString value() const;
    QColor valueColor() const;
    ElideLabel* valueLabel() const { return m_value; }

private:
    QString m_label;
    Label* m_labelView;
    ElideLabel* m_value;
    Label* m_sub;
};
