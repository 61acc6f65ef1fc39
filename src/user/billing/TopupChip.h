#pragma once

#include <QAbstractButton>

// A quick top-up amount of the wallet cell ("$25"): the whole chip is the
// button; selected, it reads in the text colour on a faint fill.
class TopupChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit TopupChip(int dollars, QWidget* parent = nullptr);
    int dollars() const { return m_dollars; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_dollars;
    bool m_selected = false;
};
