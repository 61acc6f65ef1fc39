#pragma once

#include <QAbstractButton>

// The spending line of the account box: the amount spent against the budget,
// a bar and the share in percent, and an arrow to the billing pane. Clicking
// it emits clicked().
class SpendRow : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int Height = 38;

    explicit SpendRow(QWidget* parent = nullptr);

    void setFigures(double usedUsd, double budgetUsd, double pct);
    double pct() const { return m_pct; }
    QString amountsText() const;  // "$12.34 / $50"
    QString pctText() const;
    bool isHovered() const { return m_hover; }
    // The width of the filled part for a track of the given width.
    double fillWidth(double trackWidth) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    double m_used = 0;
    double m_budget = 0;
    double m_pct = 0;
    bool m_hover = false;
};
