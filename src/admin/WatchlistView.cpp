/*
 * Shows the flags of one status in a table, with a status filter above it and an empty card that
 * takes the table's place. The model holds the state: picks in the filter, refreshes and menu
 * choices go to it, and the view redraws from its signals. Row signals touch only the table, new
 * list data rebuilds the filter, and the general change signal updates the screen's state, the
 * selected status and which card is visible.
 */
#include "admin/WatchlistView.h"
#include "kit/controls/Menu.h"
#include "kit/ShownText.h"

#include "admin/AdminTable.h"
#include "core/admin/AdminFigures.h"
#include "core/admin/WatchlistModel.h"
#include "kit/controls/PGSegmented.h"
#include "kit/feedback/Empty.h"
#include "kit/frames/Card.h"
#include "kit/frames/Screen.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace {
constexpr int VisibleFlags = 8;
} // namespace

WatchlistView::WatchlistView(Session* session, AdminKit::OpenCustomer openCustomer, QWidget* parent)
    : QWidget(parent), m_open(std::move(openCustomer)), m_model(new WatchlistModel(session, this)),
      m_screen(new Screen(QStringLiteral("Watchlist"), this))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_screen);
    m_screen->setSubtitle(QStringLiteral("Suspected abuse, for review. Nothing here is banned automatically."));
    connect(m_screen, &Screen::refreshRequested, m_model, &WatchlistModel::load);

    auto* box = new QWidget;
    auto* content = new QVBoxLayout(box);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(14);
    // The stretches on both sides centre the filter. It sits in a layout of its own, so
    // rebuildFilter() can swap the control and keep its place.
    auto* filterRow = new QHBoxLayout;
    filterRow->addStretch(1);
    m_filterBox = new QVBoxLayout;
    filterRow->addLayout(m_filterBox);
    filterRow->addStretch(1);
    content->addLayout(filterRow);

    m_empty = new Card(std::nullopt, 14, box);
    m_empty->setObjectName(QStringLiteral("watchlistEmpty"));
    // The text starts empty; showModel() finds this widget again by its type and names the current
    // status in it.
    m_empty->addContent(new Empty(QString(), m_empty));
    content->addWidget(m_empty);

    m_listCard = new Card(std::nullopt, 14, box);
    m_table = new AdminTable(m_listCard);
    m_table->setObjectName(QStringLiteral("watchlistTable"));
    ShownText::setAccessibleName(m_table, QStringLiteral("Flags"));
    m_table->setMaxVisibleRows(VisibleFlags);
    m_listCard->addContent(m_table);
    content->addWidget(m_listCard);
    m_screen->setContent(box);

    // Acts only if a callback was given and the row exists in the table: with 3 rows, 0 to 2 pass,
    // while -1 and 3 are ignored.
    connect(m_table, &AdminTable::buttonActivated, this, [this](int row) {
        if (m_open && row >= 0 && row < m_table->rows()->rowCount())
            m_open(m_table->rows()->row(row).open);
    });
    // popup() returns at once, so the menu has to outlive this handler; it is deleted when it
    // closes.
    connect(m_table, &AdminTable::menuRequested, this, [this](int row, const QPoint& at) {
        if (QMenu* menu = menuFor(row))
            menu->popup(at);
    });
    connect(m_model, &WatchlistModel::changed, this, &WatchlistView::showModel);
    // The rows change only with a reply or a row's own change, not with every state of the model.
    connect(m_model, &WatchlistModel::rowsChanged, this, [this] { m_table->setRows(m_model->rows()); });
    // Replaces one row in place. The index must lie within rows(), as QList::at() requires.
    connect(m_model, &WatchlistModel::rowChanged, this, [this](int row) { m_table->setRow(row, m_model->rows().at(row)); });
    connect(m_model->list(), &LoaderBase::dataChanged, this, &WatchlistView::rebuildFilter);
    // The view first shows the model as it stands; load() runs last, once the signals above have
    // their receivers.
    rebuildFilter();
    showModel();
    m_model->load();
}

void WatchlistView::rebuildFilter()
{
    QList<PGSegmented::Option> options;
    for (const QString& s : WatchlistModel::statuses())
        options << PGSegmented::Option{s, AdminFigures::segmentLabel(s, m_model->list()->data)};
    // The counts are part of the option labels, so new data means a new control. deleteLater()
    // lets a handler of the old control finish if the rebuild was reached from its own signal, and
    // hide() keeps it out of sight until then.
    if (m_filter) {
        m_filterBox->removeWidget(m_filter);
        m_filter->hide();
        m_filter->deleteLater();
    }
    m_filter = new PGSegmented(options, m_model->status(), this);
    m_filter->setObjectName(QStringLiteral("watchlistFilter"));
    ShownText::setAccessibleName(m_filter, QStringLiteral("Status"));
    m_filter->setMaximumWidth(440);
    connect(m_filter, &PGSegmented::picked, m_model, [this](const QVariant& v) { m_model->setStatus(v.toString()); });
    m_filterBox->addWidget(m_filter);
}

void WatchlistView::showModel()
{
    m_screen->setLoading(m_model->list()->loading);
    m_screen->setError(m_model->bannerError());
    m_screen->setLoadedAt(m_model->list()->loadedAt);
    // The model's status decides. After a pick in the filter the two already agree and nothing is
    // set; a status changed elsewhere is copied into the control.
    if (m_filter && m_filter->value().toString() != m_model->status())
        m_filter->setValue(m_model->status());

    const QList<Watchlist::Flag> flags = m_model->flags();
    m_listCard->setVisible(!flags.isEmpty());
    if (auto* empty = m_empty->findChild<Empty*>())
        empty->setText(QStringLiteral("Nothing ") + m_model->status());
    // With no flags and a load running, both cards stay hidden, so the pane does not claim there
    // is nothing before the reply is in.
    m_empty->setVisible(flags.isEmpty() && !m_model->list()->loading);
}

QMenu* WatchlistView::menuFor(int row)
{
    // The table row is used as an index into flags(), so flags() and rows() must keep the same
    // order.
    const QList<Watchlist::Flag> flags = m_model->flags();
    if (row < 0 || row >= flags.size())
        return nullptr;
    const Watchlist::Flag flag = flags.at(row);
    auto* menu = new Menu(this);
    menu->setObjectName(QStringLiteral("markAsMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setTitle(QStringLiteral("Mark as"));
    for (const QString& word : AdminFigures::markAs(flag, WatchlistModel::statuses())) {
        QAction* a = menu->addAction(AdminFigures::capitalised(word));
        a->setData(word);
        // The action keeps the flag's id, not its row, so the choice still reaches the same flag
        // if rows move while the menu is open. The model gets the plain word, not the capitalised
        // text.
        connect(a, &QAction::triggered, m_model, [model = m_model, id = flag.id, word] { model->set(id, word); });
    }
    return menu;
}
