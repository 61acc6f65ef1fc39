#include "user/tabs/previews/SCPreviewRows.h"
#include "kit/ShownText.h"

#include "core/Timers.h"
#include "kit/Theme.h"

#include <QPainter>
#include <QResizeEvent>

SCPreviewRows::SCPreviewRows(QWidget* parent) : PaintedRows(parent)
{
    setObjectName(QStringLiteral("previewList"));
    ShownText::setAccessibleName(this, QStringLiteral("Previews"));
    Timers::current()->after(RedrawMs, this, [this] { tick(); });
}

void SCPreviewRows::tick()
{
    const QDateTime now = Timers::current()->now();
    bool changed = false;
    for (SCPreviewRow& r : m_rows)
        changed = r.redate(now) || changed;
    // A badge's new text may change its width and so the wrapping.
    if (changed)
        reset();
    Timers::current()->after(RedrawMs, this, [this] { tick(); });
}

void SCPreviewRows::setRows(QList<SCPreviewRow> rows)
{
    const int current = currentRow();
    const bool had = current >= 0 && current < m_rows.size();
    const qint64 pr = had ? m_rows.at(current).prNumber() : 0;
    const QString key = had ? m_rows.at(current).keyOf(currentPart()) : QString();
    m_rows = std::move(rows);
    m_index.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        m_index.insert(m_rows.at(i).prNumber(), i);
    m_laidOutWidth = width();
    reset();
    const int i = had ? indexOf(pr) : -1;
    if (i >= 0)
        setCurrent(i, m_rows.at(i).partOf(key));
}

const SCPreviewRow* SCPreviewRows::row(qint64 prNumber) const
{
    const int i = indexOf(prNumber);
    return i < 0 ? nullptr : &m_rows.at(i);
}

void SCPreviewRows::pressButton(qint64 prNumber, const QString& key)
{
    const int i = indexOf(prNumber);
    if (i >= 0)
        press(i, m_rows.at(i).partOf(key));
}

QRect SCPreviewRows::itemRect(qint64 prNumber, const QString& key) const
{
    const int i = indexOf(prNumber);
    if (i < 0)
        return {};
    return parts(i).value(m_rows.at(i).partOf(key)).rect;
}

int SCPreviewRows::rowHeight(int row) const
{
    // A rule above every row but the first.
    return m_rows.at(row).height(width()) + (row > 0 ? 1 : 0);
}

QList<PaintedRows::Part> SCPreviewRows::partsOf(int row, int width) const
{
    QList<Part> parts = m_rows.at(row).parts(width);
    if (row > 0)
        for (Part& p : parts)
            p.rect.translate(0, 1);
    return parts;
}

void SCPreviewRows::paintRow(QPainter& p, int row, const QRect& rect)
{
    QRect body = rect;
    if (row > 0) {
        p.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), Theme::border());
        body.setTop(rect.top() + 1);
    }
    m_rows.at(row).paint(p, body, devicePixelRatioF());
}

void SCPreviewRows::pressed(int row, int part)
{
    const QString key = m_rows.at(row).keyOf(part);
    // The preview is read now: a press always reaches the one the row shows.
    if (!key.isEmpty() && m_press)
        m_press(m_rows.at(row).preview(), key);
}

void SCPreviewRows::resizeEvent(QResizeEvent* event)
{
    PaintedRows::resizeEvent(event);
    // Heights follow the width (the actions wrap); lay out again when it changed.
    if (event->size().width() != m_laidOutWidth) {
        m_laidOutWidth = event->size().width();
        reset();
    }
}
