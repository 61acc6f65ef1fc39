#pragma once

#include "kit/LineView.h"
#include "user/tabs/servicecore/SCDeploymentRow.h"

#include <QHash>

#include <functional>
#include <optional>

class QTimer;
class SCDeploymentItems;

// The deployment history of the Deployments tab: a view of the tab's
// SCDeploymentItems that paints its rows (SCDeploymentRow) and builds them
// only for the rows in view, so a history of thousands costs what the
// window shows. It grows with its rows up to MostRowsShown and scrolls
// inside beyond that.
//
// One row is current (drawn selected): a click on a row, Up, Down, Home,
// End, Page Up and Page Down move it, and the view follows it. Left and
// Right move the keyboard between the row's "Logs" and its action button,
// Return, Enter or Space press the button it is on; Ctrl+C copies the
// current row. Over a reload the current row stays on its deployment and
// the rows in view stay in view (the model reshapes its rows in place).
// Assistive technology reads the rows in view, each an item named by its
// message with its facts, badge and times as description, followed by its
// message, badge, "Logs" and its action. A press names the deployment the
// row shows at that moment. A deployment in progress shows the kit's
// turning spinner over its icon while it is in view.
class SCDeploymentRows : public LineView {
    Q_OBJECT
public:
    using Button = SCDeploymentRow::Button;
    using Press = std::function<void(const SCDeployment& d, Button button)>;
    static constexpr int MostRowsShown = 10;

    explicit SCDeploymentRows(SCDeploymentItems* items, QWidget* parent = nullptr);

    SCDeploymentItems* items() const { return m_items; }
    void setOnPress(Press press) { m_press = std::move(press); }

    // The row the keyboard is on (-1: none) and the button it is on there.
    int currentRow() const;
    Button currentButton() const { return m_button; }
    // Makes `row` current (on `button`) and scrolls it into view.
    void setCurrentRow(int row, Button button = Button::Logs);
    // The row as it is drawn, built now when it is not in view.
    SCDeploymentRow row(int row) const;
    // How many rows are built and kept (those of the last paint and the
    // ones asked since).
    int builtRows() const { return int(m_built.size()); }
    // The rectangle of `button` of `row`, in the viewport's coordinates
    // (empty when the row is not in view).
    QRect buttonRect(int row, Button button) const;
    // Presses a button of `row` as the pointer does (nothing when it is off).
    void pressButton(int row, Button button);

    qsizetype rowCount() const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    int paintedCount() const override;
    Item paintedItem(int index) const override;
    void paintedAction(int index, const QString& action) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintRow(QPainter& p, qsizetype row, const QRect& rect) override;
    QString rowText(qsizetype row) const override;
    QString rowSpoken(qsizetype row) const override;
    int rowWidth(qsizetype row) const override;
    void fontChanged() override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // The rows in view: first, last (last < first when none).
    std::pair<int, int> inView() const;
    const SCDeploymentRow& built(int row) const;
    // The button of `row` under `at` (viewport coordinates), if any.
    std::optional<Button> buttonAt(int row, const QPoint& at) const;
    int partOf(Button b) const;
    void moveTo(int row, Button button);
    void tellFocus();
    // After the model's rows changed: the ranges, the height, the items.
    void rowsMoved();
    void fitHeight();
    void updateSpinning();

    SCDeploymentItems* m_items;
    Press m_press;
    Button m_button = Button::Logs;
    std::optional<std::pair<int, Button>> m_down;
    mutable QHash<int, SCDeploymentRow> m_built;
    QTimer* m_spin;
    int m_spinStep = 0;
};
