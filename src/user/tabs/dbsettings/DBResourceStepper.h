#pragma once

#include <QAbstractButton>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class Label;

// One size picker of the resources card: a row with the symbol and label,
// a minus button, the value (12 px semibold, at least 64 px, right-aligned)
// and a plus button; under it one 8 px segment per option, those up to the
// selected one in the info colour. The picker shows the index its owner
// gives (setIndex) and reports every choice through `onPick`; minus and
// plus stop at the ends (and are disabled there).
class DBResourceStepper : public QWidget {
    Q_OBJECT
public:
    // One segment per entry of `options` (their labels name the segments
    // for screen readers).
    DBResourceStepper(const QString& icon, const QString& label, const QStringList& options,
                      std::function<void(int)> onPick, QWidget* parent = nullptr);

    int index() const { return m_index; }
    int count() const { return m_count; }
    void setIndex(int index, const QString& valueText);

    QAbstractButton* minusButton() const { return m_minus; }
    QAbstractButton* plusButton() const { return m_plus; }
    QAbstractButton* segment(int index) const { return m_segments.value(index); }
    QString valueText() const;

private:
    int m_index = 0;
    int m_count;
    std::function<void(int)> m_onPick;
    QAbstractButton* m_minus;
    QAbstractButton* m_plus;
    Label* m_value;
    QList<QAbstractButton*> m_segments;
};
