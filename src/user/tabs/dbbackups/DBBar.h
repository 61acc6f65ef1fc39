#pragma once

#include <QWidget>

#include <optional>

// The thin progress bar of a backup row: 4 px high, a capsule track in the
// raised colour with a capsule fill in the info colour. With a fraction f
// the fill is f of the width (none below 0, all of it above 1); without one
// it is a third of the width at half opacity. The fill is never narrower
// than 2 px. Not animated.
class DBBar : public QWidget {
    Q_OBJECT
public:
    explicit DBBar(std::optional<double> fraction = std::nullopt, QWidget* parent = nullptr);

    void setFraction(std::optional<double> fraction);
    std::optional<double> fraction() const { return m_fraction; }

    // The fill's width on a bar `width` wide.
    static double fillWidth(std::optional<double> fraction, double width);

    QSize sizeHint() const override { return {240, 4}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::optional<double> m_fraction;
};
