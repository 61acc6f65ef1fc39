#pragma once

#include <QColor>
#include <QWidget>

class ElideLabel;
class Label;

// A key and value row: the faint key, a gap of at least 8 px, the value in
// `tone` (monospaced 11 px, or 11.5 px) on one line, shortened in the middle,
// selectable.
class SCLine : public QWidget {
    Q_OBJECT
public:
    SCLine(const QString& k, const QString& v, bool mono, const QColor& tone, QWidget* parent = nullptr);

    void setValue(const QString& v);
    QString key() const;
    QString value() const;

private:
    Label* m_key;
    ElideLabel* m_value;
};
