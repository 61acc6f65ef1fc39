#pragma once

#include <QWidget>

class DBCopyButton;
class DBEyeButton;
class ElideLabel;

// One variable of the Variables tab's Simple view: the name (170 px, elided
// in the middle, selectable), "=", the value (twelve bullets while a secret
// is hidden, not selectable then), an eye button for a secret and a copy
// button that copies the real value.
class DBEnvRow : public QWidget {
    Q_OBJECT
public:
    DBEnvRow(const QString& key, const QString& value, bool secret, QWidget* parent = nullptr);

    QString key() const { return m_key; }
    bool isRevealed() const { return m_reveal; }
    QString shownValue() const;
    bool isValueSelectable() const;
    void setRevealed(bool reveal);
    DBEyeButton* eye() const { return m_eye; }
    DBCopyButton* copyButton() const { return m_copy; }

private:
    void refresh();

    QString m_key;
    QString m_value;
    bool m_secret;
    bool m_reveal = false;
    ElideLabel* m_valueLabel = nullptr;
    DBEyeButton* m_eye = nullptr;
    DBCopyButton* m_copy = nullptr;
};
