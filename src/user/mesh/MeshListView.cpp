#include "user/mesh/MeshListView.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Cells whose text starts under their column's head: the row's background
// and selection fill the whole cell, the text is set in by the head's padding.
class InsetDelegate : public QStyledItemDelegate {
public:
    static constexpr int Inset = 10;
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);
        QStyleOptionViewItem text = opt;
        text.rect.adjust(Inset, 0, 0, 0);
        text.backgroundBrush = Qt::NoBrush;
        text.state &= ~QStyle::State_Selected; // filled above; the cell keeps its own colours
        style->drawControl(QStyle::CE_ItemViewItem, &text, painter, opt.widget);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(Inset, 0);
    }
};

} // namespace

MeshListView::MeshListView(QAbstractItemModel* model, const QString& name, int rowHeight, int visibleRows,
                           QWidget* parent, Look look)
    : QTableView(parent), m_rowHeight(rowHeight), m_visibleRows(visibleRows)
{
    setModel(model);
    if (!name.isEmpty())
        setAccessibleName(name);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideRight);
    setWordWrap(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    QHeaderView* h = horizontalHeader();
    h->setHighlightSections(false);
    h->setSectionsClickable(false);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->setMinimumSectionSize(20);
    const QString selection = Theme::alpha(Theme::text(), 0.06).name(QColor::HexArgb);
    if (look == Look::Panel) {
        h->setFont(PGFont::system(9.5, QFont::DemiBold));
        h->setFixedHeight(28);
        // A cell's text starts under its column's head.
        setItemDelegate(new InsetDelegate(this));
        setStyleSheet(QStringLiteral("QTableView { background: transparent; border: none; selection-background-color: %3;"
                                     " selection-color: %4; }"
                                     "QHeaderView::section { background: transparent; color: %1; border: none;"
                                     " border-bottom: 1px solid %2; padding-left: 10px; }")
                          .arg(Theme::faint().name(), Theme::border().name(), selection, Theme::text().name()));
        Theme::setRole(viewport(), QPalette::Base, Theme::surface());
    } else {
        bool anyHead = false;
        for (int c = 0; c < model->columnCount(); ++c)
            anyHead = anyHead || !model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().isEmpty();
        h->setVisible(anyHead);
        setStyleSheet(QStringLiteral("QTableView { background: transparent; color: %1; selection-background-color: %2; "
                                     "selection-color: %1; } QTableView::item { padding: 0 10px; border-bottom: 1px solid %3; } "
                                     "QHeaderView::section { background: transparent; border: none; border-bottom: 1px solid %3; "
                                     "padding: 6px 10px; }")
                          .arg(Theme::text().name(), selection, Theme::border().name()));
    }
    connect(this, &QAbstractItemView::clicked, this, &MeshListView::cellAction);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex i = indexAt(at);
        if (i.isValid())
            emit menuRequested(i, viewport()->mapToGlobal(at));
    });
    connect(model, &QAbstractItemModel::modelReset, this, &MeshListView::fitHeight);
    connect(model, &QAbstractItemModel::rowsInserted, this, &MeshListView::fitHeight);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &MeshListView::fitHeight);
    fitHeight();
}

void MeshListView::setWidths(const QList<int>& widths)
{
    QHeaderView* h = horizontalHeader();
    for (int c = 0; c < widths.size(); ++c) {
        if (widths.at(c) <= 0) {
            h->setSectionResizeMode(c, QHeaderView::Stretch);
        } else {
            h->setSectionResizeMode(c, QHeaderView::Fixed);
            h->resizeSection(c, widths.at(c));
        }
    }
}

void MeshListView::setVisibleRows(int rows)
{
    m_visibleRows = rows;
    fitHeight();
}

void MeshListView::fitHeight()
{
    const int rows = model() ? model()->rowCount() : 0;
    const int shown = std::min(rows, m_visibleRows);
    QHeaderView* h = horizontalHeader();
    const int head = h->isHidden() ? 0 : h->minimumHeight() == h->maximumHeight() ? h->height() : h->sizeHint().height();
    setVerticalScrollBarPolicy(rows > m_visibleRows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setFixedHeight(head + shown * m_rowHeight + 2);
    updateGeometry();
}

void MeshListView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex at = currentIndex();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        && at.isValid()) {
        emit cellAction(at);
        return;
    }
    if (event->key() == Qt::Key_Menu && at.isValid()) {
        emit menuRequested(at, viewport()->mapToGlobal(visualRect(at).bottomLeft()));
        return;
    }
    QTableView::keyPressEvent(event);
}
