#pragma once

#include "kit/PaintedRows.h"
#include "user/tabs/servicecore/SCDeploymentRow.h"

#include <QHash>

#include <functional>

class Spinner;

// The deployment history of the Deployments tab, painted (kit/PaintedRows):
// one SCDeploymentRow per deployment. Each row is an item named by its
// message with its facts, badge and times as description, followed by its
// message, badge, "Logs" and its action. A press names the deployment the
// row shows at that moment. A deployment in progress keeps the turning
// spinner of the kit over its icon (there are few at a time).
class SCDeploymentRows : public PaintedRows {
    Q_OBJECT
public:
    using Press = std::function<void(const SCDeployment& d, SCDeploymentRow::Button button)>;

    explicit SCDeploymentRows(QWidget* parent = nullptr);

    void setOnPress(Press press) { m_press = std::move(press); }
    void setRows(QList<SCDeploymentRow> rows);
    const QList<SCDeploymentRow>& allRows() const { return m_rows; }
    const SCDeploymentRow* row(const QString& id) const;
    int indexOf(const QString& id) const { return m_index.value(id, -1); }
    // Presses a row's button as the pointer does (nothing when it is off).
    void pressButton(const QString& id, SCDeploymentRow::Button button);

protected:
    int rowCount() const override { return int(m_rows.size()); }
    int rowHeight(int) const override { return SCDeploymentRow::height(); }
    QList<Part> partsOf(int row, int width) const override { return m_rows.at(row).parts(width); }
    int partCount(int row) const override { return m_rows.at(row).partCount(); }
    void paintRow(QPainter& p, int row, const QRect& rect) override;
    void pressed(int row, int part) override;

private:
    void placeSpinners();

    QList<SCDeploymentRow> m_rows;
    QHash<QString, int> m_index;
    QList<Spinner*> m_spinners;
    Press m_press;
};
