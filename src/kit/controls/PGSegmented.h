#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <utility>

class QAbstractButton;

// A row of segments, one per option, the option whose value equals the
// current value drawn selected. Clicking a segment makes its value the
// current one and reports it through picked(), also when it was selected
// already. Values compare with QVariant's ==.
class PGSegmented : public QWidget {
    Q_OBJECT
public:
    using Option = std::pair<QVariant, QString>; // value, label

    // Plain: on the canvas colour, the selection a faint fill. Raised: on the
    // raised surface, the selection on the strong border colour. Small: 10 px
    // segments 18 high on a faint canvas track, the selection raised, focus
    // taken on a click too (a chart's range). Strip: on the surface with a
    // hairline, the selection raised and semibold (a list's filter strip).
    // Small and Strip segments show the pointing hand and their focus ring.
    enum class Look { Plain, Raised, Small, Strip };
    // Who changes the value: the control itself on a click, or only its
    // owner (a click on another option then just reports it through picked(),
    // a click on the selected one reports nothing).
    enum class Selects { Itself, ByOwner };

    explicit PGSegmented(const QList<Option>& options, const QVariant& value = {}, QWidget* parent = nullptr);
    PGSegmented(const QList<Option>& options, const QVariant& value, Look look, Selects selects,
                QWidget* parent = nullptr);

    QList<Option> options() const { return m_options; }
    QVariant value() const { return m_value; }
    void setValue(const QVariant& value); // shows it; reports nothing

    // The segment buttons, in the order of the options.
    QList<QAbstractButton*> segments() const { return m_segments; }
    bool isSelected(int index) const;

signals:
    void picked(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Option> m_options;
    QList<QAbstractButton*> m_segments;
    QVariant m_value;
    Look m_look = Look::Plain;
};
