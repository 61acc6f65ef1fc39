/*
 * Holds the backup rows in a list, with a hash from backup id to position beside it, and answers
 * the scrolling base class from them when it asks for heights, parts and painting. Rows after the
 * first carry a one-pixel rule on top, so height, parts and painting must all allow for that same
 * pixel. A press arrives as a part number and is turned back into a button by its name.
 */
#include "user/tabs/dbbackups/DBBackupRows.h"
#include "kit/ShownText.h"

#include "kit/Theme.h"

#include <QPainter>
#include <QResizeEvent>

DBBackupRows::DBBackupRows(QWidget* parent) : ScrollRows(parent)
{
    setObjectName(QStringLiteral("backupList"));
    ShownText::setAccessibleName(this, QStringLiteral("Backups"));
}

void DBBackupRows::setRows(QList<DBBackupRow> rows)
{
    m_rows = std::move(rows);
    // The index must match m_rows position for position before reset() lays the list out. If an id
    // occurs twice, the later row is the one found.
    m_index.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        m_index.insert(m_rows.at(i).backup().id, i);
    m_laidOutWidth = viewport()->width();
    reset();
}

DBBackupRow* DBBackupRows::row(const QString& id)
{
    const int i = indexOf(id);
    // The pointer goes into m_rows, so it must not be kept past the next setRows().
    return i < 0 ? nullptr : &m_rows[i];
}

const DBBackupRow* DBBackupRows::row(const QString& id) const
{
    const int i = indexOf(id);
    return i < 0 ? nullptr : &m_rows.at(i);
}

void DBBackupRows::changed(const QString& id, const QString& shapeBefore)
{
    const int i = indexOf(id);
    if (i < 0)
        return;
    // The caller has to read shape() before it alters the row, or the two would always be equal
    // here.
    if (m_rows.at(i).shape() != shapeBefore)
        reset();
    else
        updateRow(i);
}

void DBBackupRows::pressButton(const QString& id, DBBackupRow::Button button)
{
    const int i = indexOf(id);
    if (i >= 0)
        press(i, partNamed(i, DBBackupRow::buttonName(button)));
}

int DBBackupRows::rowHeight(int row) const
{
    // A rule above every row but the first.
    return m_rows.at(row).height(viewport()->width()) + (row > 0 ? 1 : 0);
}

QList<PaintedRows::Part> DBBackupRows::partsOf(int row, int width) const
{
    QList<Part> parts = m_rows.at(row).parts(width);
    if (row > 0)
        for (Part& p : parts)
            p.rect.translate(0, 1);
    return parts;
}

void DBBackupRows::paintRow(QPainter& p, int row, const QRect& rect)
{
    QRect body = rect;
    if (row > 0) {
        p.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), Theme::border());
        body.setTop(rect.top() + 1);
    }
    m_rows.at(row).paint(p, body, devicePixelRatioF());
}

void DBBackupRows::pressed(int row, int part)
{
    // value() gives a default part for a number outside the list, where at() would assert.
    const QList<Part> all = partsOf(row, viewport()->width());
    const QString name = all.value(part).name;
    const DBBackupRow& r = m_rows.at(row);
    for (DBBackupRow::Button b : r.buttons())
        if (DBBackupRow::buttonName(b) == name) {
            r.press(b);
            return;
        }
}

void DBBackupRows::resizeEvent(QResizeEvent* event)
{
    // Heights follow the width (a failure wraps); the rows are laid out
    // again on every resize.
    m_laidOutWidth = viewport()->width();
    ScrollRows::resizeEvent(event);
}
