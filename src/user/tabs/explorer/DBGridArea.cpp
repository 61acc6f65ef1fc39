/*
 * Frames the grid with a title bar, an error box and a paging footer, and connects them to a
 * DBStudioModel. User actions go to the model; its three signals come back to showPage(),
 * showStatus() and showEditing(), which read the model again and keep no copy of its state. With
 * no table selected, a placeholder page is shown instead. Calls that load, save or delete take the
 * client from the session at that moment, and a deletion first passes through a question.
 */
#include "user/tabs/explorer/DBGridArea.h"
#include "kit/ShownText.h"

#include "core/Fmt.h"
#include "core/Session.h"
#include "core/database/DBStudioModel.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/Label.h"
#include "kit/feedback/PlainTip.h"
#include "kit/feedback/Spinner.h"
#include "kit/frames/Divider.h"
#include "kit/controls/BareToolButton.h"
#include "user/tabs/database/DBAsk.h"
#include "user/tabs/explorer/DBGrid.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QWidget* band(int height, QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setFixedHeight(height);
    // Without this, Qt would not paint the palette's background for a plain child widget, and the
    // tint would not show.
    w->setAutoFillBackground(true);
    Theme::setBackground(w, Theme::alpha(Theme::raised(), 0.6));
    return w;
}

QToolButton* chevron(const QString& symbol, const QString& name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setIcon(Icons::get(symbol, Theme::muted()));
    b->setIconSize(QSize(11, 11));
    b->setToolTip(plainTip(name));
    // The button has only an icon, so its name has to reach a screen reader this way and the user
    // through the tooltip.
    ShownText::setAccessibleName(b, name);
    b->setCursor(Qt::PointingHandCursor);
    BareToolButton::apply(b, 2);
    return b;
}

} // namespace

DBGridArea::DBGridArea(DBStudioModel* model, Session* session, QWidget* parent)
    : QWidget(parent), m_model(model), m_session(session)
{
    // showStatus() picks the pages by number, so the order in which they are added matters: 0 is
    // the placeholder, 1 the open table.
    m_stack = new QStackedLayout(this);

    // No table open.
    auto* empty = new QWidget(this);
    auto* ecol = new QVBoxLayout(empty);
    ecol->addStretch(1);
    m_placeholderError = Label::plain({}, PGFont::system(12), Theme::bad(), empty);
    m_placeholderError->setWordWrap(true);
    m_placeholderError->setAlignment(Qt::AlignCenter);
    m_placeholderError->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_placeholderError->setContentsMargins(16, 8, 16, 8);
    ecol->addWidget(m_placeholderError);
    // The wording is chosen once, here; showStatus() changes only the error above it.
    m_placeholder = Label::plain(model->isMongo() ? QStringLiteral("Select a collection") : QStringLiteral("Select a table"),
                                 PGFont::system(12), Theme::faint(), empty);
    m_placeholder->setAlignment(Qt::AlignCenter);
    ecol->addWidget(m_placeholder);
    ecol->addStretch(1);
    m_stack->addWidget(empty);

    // A table open.
    auto* open = new QWidget(this);
    auto* col = new QVBoxLayout(open);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    QWidget* bar = band(38, open);
    auto* brow = new QHBoxLayout(bar);
    brow->setContentsMargins(10, 0, 10, 0);
    brow->setSpacing(8);
    m_name = Label::plain({}, PGFont::system(12, QFont::Medium), Theme::text(), bar);
    m_count = Label::plain({}, PGFont::system(11), Theme::faint(), bar);
    m_badge = Label::plain({}, PGFont::system(10), Theme::alpha(Theme::warn(), 0.85), bar);
    m_insert = new GhostButton(QStringLiteral("Insert"), bar);
    m_insert->setIcon(Icons::get(QStringLiteral("plus"), Theme::text()));
    m_refresh = new GhostButton(QStringLiteral("Refresh"), bar);
    m_refresh->setIcon(Icons::get(QStringLiteral("arrow.clockwise"), Theme::text()));
    m_refresh->setToolTip(plainTip(QStringLiteral("Refresh")));
    m_spinner = new Spinner(12, bar);
    brow->addWidget(m_name);
    brow->addWidget(m_count);
    brow->addWidget(m_badge);
    brow->addStretch(1);
    brow->addWidget(m_insert);
    brow->addWidget(m_spinner);
    brow->addWidget(m_refresh);
    col->addWidget(bar);
    col->addWidget(new Divider(Theme::border(), open));

    // The label and its divider share one box, so hiding the box removes both and leaves no stray
    // line above the grid.
    m_errorBox = new QWidget(open);
    auto* erow = new QVBoxLayout(m_errorBox);
    erow->setContentsMargins(0, 0, 0, 0);
    erow->setSpacing(0);
    m_error = Label::plain({}, PGFont::mono(11), Theme::bad(), m_errorBox);
    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_error->setContentsMargins(8, 8, 8, 8);
    m_error->setAutoFillBackground(true);
    Theme::setBackground(m_error, Theme::alpha(Theme::bad(), 0.08));
    erow->addWidget(m_error);
    erow->addWidget(new Divider(Theme::border(), m_errorBox));
    col->addWidget(m_errorBox);

    m_grid = new DBGrid(open);
    // The bar and the footer have fixed heights; the stretch gives the grid all that remains.
    col->addWidget(m_grid, 1);
    col->addWidget(new Divider(Theme::border(), open));

    QWidget* foot = band(32, open);
    auto* frow = new QHBoxLayout(foot);
    frow->setContentsMargins(10, 0, 10, 0);
    frow->setSpacing(8);
    m_range = Label::plain({}, PGFont::system(11), Theme::muted(), foot);
    m_prev = chevron(QStringLiteral("chevron.left"), QStringLiteral("Previous page"), foot);
    m_counter = Label::plain({}, PGFont::mono(11), Theme::muted(), foot); // digits of one width
    m_next = chevron(QStringLiteral("chevron.right"), QStringLiteral("Next page"), foot);
    frow->addWidget(m_range);
    frow->addStretch(1);
    frow->addWidget(m_prev);
    frow->addWidget(m_counter);
    frow->addWidget(m_next);
    col->addWidget(foot);
    m_stack->addWidget(open);

    // The grid's actions go to the model with the session's client as it is
    // when each one runs.
    m_grid->onEdit = [this](int row, const QString& field) { m_model->beginEdit(row, field); };
    m_grid->onEditValue = [this](const QString& text) { m_model->setEditValue(text); };
    m_grid->onCommit = [this] { m_model->commitEdit(m_session->api()); };
    m_grid->onCancel = [this] { m_model->cancelEdit(); };
    m_grid->onDelete = [this](int row) { askDelete(row); };
    connect(m_insert, &QAbstractButton::clicked, this, &DBGridArea::insert);
    connect(m_refresh, &QAbstractButton::clicked, this, &DBGridArea::refresh);
    connect(m_prev, &QAbstractButton::clicked, this, &DBGridArea::previousPage);
    connect(m_next, &QAbstractButton::clicked, this, &DBGridArea::nextPage);

    connect(model, &DBStudioModel::pageChanged, this, &DBGridArea::showPage);
    connect(model, &DBStudioModel::statusChanged, this, &DBGridArea::showStatus);
    connect(model, &DBStudioModel::editingChanged, this, &DBGridArea::showEditing);
    // The signals report only later changes, so the current state is shown once by hand. The page
    // goes before the editor, because setContent() closes any open editor and setEditing() needs
    // the rows in place.
    showPage();
    showStatus();
    showEditing();
}

void DBGridArea::askDelete(int row)
{
    // The row number is turned into a write target before the question appears. The answer may
    // come after another page has loaded, when the same number would mean a different row. Without
    // a target no question is asked.
    const std::optional<DBWriteTarget> target = m_model->target(row);
    if (!target)
        return;
    // The question can still be open when the model is gone; the guarded pointer then turns the
    // answer into nothing.
    QPointer<DBStudioModel> model(m_model);
    Session* session = m_session;
    const DBWriteTarget t = *target;
    DBAsk ask;
    ask.title = QStringLiteral("Delete this row?");
    ask.message = QStringLiteral("The row is deleted from ") + t.table + QStringLiteral(" at once.");
    ask.button = QStringLiteral("Delete");
    ask.destructive = true;
    ask.run = [model, session, t] {
        if (model)
            model->deleteTarget(session->api(), t);
    };
    DBAsk::present(window(), ask, this);
}

void DBGridArea::previousPage()
{
    // The checks stand here as well as in the buttons' enabled state, so a direct call can't ask
    // for page -1 or start a second load over a running one.
    if (!m_model->selected() || m_model->page() == 0 || m_model->loading())
        return;
    m_model->loadData(m_session->api(), *m_model->selected(), m_model->page() - 1);
}

void DBGridArea::nextPage()
{
    // Pages count from 0: with 3 pages the last is 2, and 2 + 1 >= 3 stops there.
    if (!m_model->selected() || m_model->page() + 1 >= m_model->totalPages() || m_model->loading())
        return;
    m_model->loadData(m_session->api(), *m_model->selected(), m_model->page() + 1);
}

void DBGridArea::refresh()
{
    // Loads the same page again. Unlike the paging steps, it does not wait for a running load.
    if (m_model->selected())
        m_model->loadData(m_session->api(), *m_model->selected(), m_model->page());
}

void DBGridArea::insert()
{
    m_model->beginInsert();
}

QString DBGridArea::rangeText() const
{
    return m_range->text();
}

QString DBGridArea::counterText() const
{
    return m_counter->text();
}

QString DBGridArea::badgeText() const
{
    // isVisibleTo() looks only at the widgets up to this one, so the answer is right even while
    // the window is not on screen. It is also empty on the placeholder page, since the stack hides
    // the page that holds the badge.
    return m_badge->isVisibleTo(this) ? m_badge->text() : QString();
}

QString DBGridArea::placeholderText() const
{
    return m_placeholder->text();
}

QString DBGridArea::errorText() const
{
    // The selection decides which label counts. showStatus() returns early when no table is open,
    // so m_error may still hold the text of the table before.
    return m_model->selected() ? m_error->text() : m_placeholderError->text();
}

void DBGridArea::showPage()
{
    m_grid->setContent(m_model->fields(), m_model->columns(), m_model->rows(), m_model->canEdit());
    // The badge, the Insert button and the range depend on the columns and the total, so they are
    // brought up to date along with the rows.
    showStatus();
}

void DBGridArea::showEditing()
{
    const std::optional<DBEdit>& e = m_model->editing();
    // The model names the cell by row and field, and the grid finds the column itself. With no
    // edit in progress the empty cell closes the editor.
    if (e)
        m_grid->setEditing(std::make_pair(e->row, e->col), m_model->editValue());
    else
        m_grid->setEditing(std::nullopt, {});
}

void DBGridArea::showStatus()
{
    const std::optional<QString>& err = m_model->err();
    if (!m_model->selected()) {
        m_stack->setCurrentIndex(0);
        m_placeholderError->setText(err.value_or(QString()));
        m_placeholderError->setVisible(err.has_value());
        // The rest describes an open table. Its labels keep their old text, which is out of sight
        // until a table is selected and this runs to the end.
        return;
    }
    m_stack->setCurrentIndex(1);
    m_name->setText(*m_model->selected());
    m_count->setText(Fmt::integer(m_model->total()) + QStringLiteral(" rows"));
    QString badge;
    // The primary key reason is given only once columns are known; before that, an empty key list
    // proves nothing and no badge is shown.
    if (m_model->isMongo())
        badge = QStringLiteral("read-only");
    else if (m_model->pkCols().isEmpty() && !m_model->columns().isEmpty())
        badge = QStringLiteral("read-only (no primary key)");
    m_badge->setText(badge);
    m_badge->setVisible(!badge.isEmpty());
    m_insert->setVisible(m_model->canEdit());
    m_spinner->setVisible(m_model->loading());
    // The icon is dropped during a load because the spinner beside it takes its place.
    m_refresh->setIcon(m_model->loading() ? QIcon() : Icons::get(QStringLiteral("arrow.clockwise"), Theme::text()));
    m_errorBox->setVisible(err.has_value());
    m_error->setText(err.value_or(QString()));
    // During a load the text is blank, so "No rows" is not claimed before the answer is in.
    m_grid->setEmptyText(m_model->loading() ? QString() : QStringLiteral("No rows"));

    const qint64 total = m_model->total();
    const int page = m_model->page();
    if (total < 1) {
        m_range->setText(QStringLiteral("—"));
    } else {
        // If PageSize were 50, page 2 of 120 rows would start at 2 * 50 + 1 = 101 and end at
        // min(120, 150) = 120, shown as "101–120 of 120". The minimum matters only on a last page
        // that is not full. The product is taken in 64 bits, as the total is.
        const qint64 first = qint64(page) * DBStudioModel::PageSize + 1;
        const qint64 last = std::min(total, qint64(page + 1) * DBStudioModel::PageSize);
        m_range->setText(QString::number(first) + QStringLiteral("–") + QString::number(last) + QStringLiteral(" of ") +
                         Fmt::integer(total));
    }
    // The model counts pages from 0 and the user from 1, so page 0 of 3 reads "1 / 3".
    m_counter->setText(QString::number(page + 1) + QStringLiteral(" / ") + QString::number(m_model->totalPages()));
    const bool first = page == 0;
    // The comparison is >= and not ==, so a page count of 0, or one that shrank below the current
    // page, also turns Next off.
    const bool lastPage = page + 1 >= m_model->totalPages();
    m_prev->setEnabled(!first && !m_model->loading());
    m_next->setEnabled(!lastPage && !m_model->loading());
    // The faded tint marks the first or last page only. During a load both buttons are disabled,
    // but the tint does not change for it.
    m_prev->setIcon(Icons::get(QStringLiteral("chevron.left"), Theme::alpha(Theme::muted(), first ? 0.3 : 1.0)));
    m_next->setIcon(Icons::get(QStringLiteral("chevron.right"), Theme::alpha(Theme::muted(), lastPage ? 0.3 : 1.0)));
}
