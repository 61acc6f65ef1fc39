/*
 * Pairs the lines of two texts into rows and shows them as a flat, read-only table of two columns.
 * The view owns its model and fills it in the constructor; after that each cell's text, tint and
 * spoken description is worked out on request from the row's kind and its two optional lines.
 * Copying reads the model's rows rather than the displayed text, so the space that stands for a
 * missing line stays out of the clipboard.
 */
#include "user/mesh/PGDiffView.h"
#include "kit/ShownText.h"

#include "kit/ActionTable.h"
#include "kit/Clipboard.h"
#include "kit/HeldItems.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>

#include <algorithm>

PGDiffModel::PGDiffModel(QObject* parent) : QAbstractTableModel(parent) {}

void PGDiffModel::setTexts(const QString& left, const QString& right)
{
    // The reset pair makes attached views drop their indexes and selection, which would otherwise
    // point into the replaced rows.
    beginResetModel();
    m_rows = LineDiff::rows(left, right);
    endResetModel();
}

// A valid parent is a cell, and cells have no children, so both counts are 0 there.
int PGDiffModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int PGDiffModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant PGDiffModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const LineDiff::Row& r = m_rows.at(index.row());
    const bool left = index.column() == 0;
    const std::optional<QString>& line = left ? r.left : r.right;
    using K = LineDiff::Kind;
    // A Change row is tinted on both sides, Del on the left alone and Add on the right alone.
    const bool tinted = left ? (r.kind == K::Del || r.kind == K::Change) : (r.kind == K::Add || r.kind == K::Change);
    switch (role) {
    case Qt::DisplayRole:
        return line ? *line : QStringLiteral(" ");
    case Qt::AccessibleTextRole:
        return line.value_or(QString());
    case Qt::AccessibleDescriptionRole: // what the tint shows
        if (!tinted)
            return {};
        if (r.kind == K::Change)
            return QStringLiteral("Changed");
        return left ? QStringLiteral("Removed") : QStringLiteral("Added");
    case Qt::ForegroundRole:
        return line ? Theme::alpha(Theme::text(), 0.85) : Theme::faint();
    case Qt::BackgroundRole:
        if (!tinted)
            return {};
        return Theme::alpha(left ? Theme::bad() : Theme::ok(), line ? 0.13 : 0.04);
    case Qt::FontRole:
        return PGFont::mono(11);
    default:
        return {};
    }
}

PGDiffView::PGDiffView(const QString& left, const QString& right, QWidget* parent)
    : QTableView(parent), m_model(new PGDiffModel(this))
{
    m_model->setTexts(left, right);
    // Each cell lays out, and is read aloud by, its line's slice; Ctrl+C
    // copies the whole lines.
    HeldItems::show(this, m_model);
    setShowGrid(false);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    horizontalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(17);
    ActionTable::Look look;
    look.fill = QColor(13, 13, 13);
    look.selection = Theme::alpha(Theme::info(), 0.25);
    look.cellPadding = QMargins(6, 1, 6, 1);
    look.cellGap = 1;
    ActionTable::applyLook(this, look);
    ShownText::setAccessibleName(this, QStringLiteral("Comparison"));
}

QString PGDiffView::selectedText() const
{
    // The selection comes in no dependable order. Sorted by row, then column, rows 4 and 5
    // selected in full give 4 left, 4 right, 5 left, 5 right.
    QModelIndexList cells = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList{};
    std::sort(cells.begin(), cells.end(), [](const QModelIndex& a, const QModelIndex& b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });
    QStringList out;
    for (const QModelIndex& i : cells) {
        const LineDiff::Row& r = m_model->diffRows().at(i.row());
        // A missing line still adds an empty entry, so it is copied as a blank line.
        out << (i.column() == 0 ? r.left : r.right).value_or(QString());
    }
    return out.join(QLatin1Char('\n'));
}

void PGDiffView::keyPressEvent(QKeyEvent* event)
{
    // Handled before the base class, whose own copy would take just the current cell's display
    // text.
    if (event->matches(QKeySequence::Copy)) {
        Clipboard::setText(selectedText());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
