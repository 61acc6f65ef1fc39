#pragma once

#include "kit/frames/Row.h"

class ElideLabel;
class Label;

// A key and value row: the key in the muted colour at the leading edge, the
// value at the trailing edge on one line, shortened in the middle when it
// does not fit, and selectable. `mono` shows the value in the fixed font.
class KV : public Row {
    Q_OBJECT
public:
    explicit KV(const QString& k = {}, const QString& v = {}, bool mono = false, QWidget* parent = nullptr);

    void setKey(const QString& k);
    void setValue(const QString& v);
    void setMono(bool mono);

    QString key() const;
    QString value() const;
    bool isMono() const { return m_mono; }

    Label* keyLabel() const { return m_key; }
    ElideLabel* valueLabel() const { return m_value; }

private:
    Label* m_key;
    ElideLabel* m_value;
    bool m_mono = false;
};
