#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class PGFlow;
class QAbstractButton;

// One toggle chip per offered tag, in wrapping rows. The picker keeps no
// choice of its own: it shows the value it is given and reports the new list
// through `set` (a tag switched on is appended; switched off, every copy
// goes). Chosen tags that are not offered get no chip and are never dropped.
class PGTagPicker : public QWidget {
    Q_OBJECT
public:
    static const QString EmptyText; // "No tags in the policy yet. ..."

    PGTagPicker(const QStringList& options, const QStringList& value, std::function<void(const QStringList&)> set,
                QWidget* parent = nullptr);

    void setOptions(const QStringList& options);
    void setValue(const QStringList& value);
    void setLocked(bool locked);
    QStringList options() const { return m_options; }
    QStringList value() const { return m_value; }
    // The chips, in the order of the options.
    QList<QAbstractButton*> chips() const;

private:
    void render();    // one chip per option, made anew
    void showValue(); // the chips' states follow m_value

    QStringList m_options;
    QStringList m_value;
    std::function<void(const QStringList&)> m_set;
    bool m_locked = false;
    PGFlow* m_flow;
    QList<QAbstractButton*> m_chips;
};
