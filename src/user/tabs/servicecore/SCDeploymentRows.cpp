#include "user/tabs/servicecore/SCDeploymentRows.h"
#include "kit/ShownText.h"

#include "kit/feedback/Spinner.h"

#include <QPainter>

SCDeploymentRows::SCDeploymentRows(QWidget* parent) : PaintedRows(parent)
{
    setObjectName(QStringLiteral("deploymentList"));
    ShownText::setAccessibleName(this, QStringLiteral("Deployments"));
}

void SCDeploymentRows::setRows(QList<SCDeploymentRow> rows)
{
    const int current = currentRow();
    const bool had = current >= 0 && current < m_rows.size();
    const QString id = had ? m_rows.at(current).deployment().id : QString();
    const int part = currentPart();
    m_rows = std::move(rows);
    m_index.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        m_index.insert(m_rows.at(i).deployment().id, i);
    reset();
    const int i = had ? indexOf(id) : -1;
    if (i >= 0)
        setCurrent(i, part);
    placeSpinners();
}

void SCDeploymentRows::placeSpinners()
{
    int used = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).look() != SCDeployIcon::Look::spinner)
            continue;
        if (used == m_spinners.size())
            m_spinners.append(new Spinner(13, this));
        Spinner* s = m_spinners.at(used++);
        const QRect icon = m_rows.at(i).iconRect().translated(rowRect(i).topLeft());
        s->setGeometry(icon.left() + 1, icon.top() + 1, 13, 13);
        s->show();
    }
    while (m_spinners.size() > used) {
        Spinner* s = m_spinners.takeLast();
        s->hide();
        s->deleteLater();
    }
}

const SCDeploymentRow* SCDeploymentRows::row(const QString& id) const
{
    const int i = indexOf(id);
    return i < 0 ? nullptr : &m_rows.at(i);
}

void SCDeploymentRows::pressButton(const QString& id, SCDeploymentRow::Button button)
{
    const int i = indexOf(id);
    if (i >= 0)
        press(i, m_rows.at(i).partOf(button));
}

void SCDeploymentRows::paintRow(QPainter& p, int row, const QRect& rect)
{
    m_rows.at(row).paint(p, rect, devicePixelRatioF());
}

void SCDeploymentRows::pressed(int row, int part)
{
    // The deployment is read now: a press reaches the one the row shows.
    const std::optional<SCDeploymentRow::Button> b = m_rows.at(row).buttonOf(part);
    if (b && m_press)
        m_press(m_rows.at(row).deployment(), *b);
}
