/*
 * Shows a searchable list of users beside the detail of the chosen one. A search loads the list;
 * its reply becomes table rows, built directly when short and on a worker thread when long, while
 * the count, error and spinner follow the loader separately. Choosing a row only sets the customer
 * in Nav, and Nav's signal brings showCustomer to swap the detail. The selection and the detail
 * are thus both derived from Nav, wherever the change came from.
 */
#include "admin/CustomersView.h"
#include "kit/ShownText.h"

#include "admin/AdminTable.h"
#include "admin/CustomerDetail.h"
#include "core/API.h"
#include "core/Nav.h"
#include "core/Session.h"
#include "core/admin/AdminFigures.h"
#include "core/admin/AdminLists.h"
#include "core/paths/AdminPaths.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/feedback/Spinner.h"
#include "kit/frames/RoundedFrame.h"
#include "kit/frames/Splitter.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QStackedLayout>
#include <QVBoxLayout>

CustomersView::CustomersView(Session* session, Nav* nav, QWidget* parent)
    : QWidget(parent), m_session(session), m_nav(nav), m_list(new Loader<UserList>(this))
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* split = new Splitter(Qt::Horizontal, this);
    // Neither column can be dragged down to nothing.
    split->setChildrenCollapsible(false);
    outer->addWidget(split);

    // The list column.
    auto* left = new QWidget(split);
    left->setObjectName(QStringLiteral("customersList"));
    left->setMinimumWidth(240);
    left->setMaximumWidth(340);
    Theme::setBackground(left, Theme::surface());
    auto* col = new QVBoxLayout(left);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* barBox = new QWidget(left);
    auto* barOuter = new QVBoxLayout(barBox);
    barOuter->setContentsMargins(10, 10, 10, 10);
    // The rounded, raised frame of the search row.
    auto* bar = new RoundedFrame(6, Theme::raised(), Theme::border(), barBox);
    bar->setFixedHeight(30);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(6);
    auto* glass = new Label(bar);
    glass->setPixmap(Icons::get(QStringLiteral("magnifyingglass"), Theme::faint()).pixmap(11, 11));
    row->addWidget(glass);
    m_field = new QLineEdit(bar);
    m_field->setObjectName(QStringLiteral("customerSearch"));
    m_field->setFrame(false);
    ShownText::setPlaceholder(m_field, QStringLiteral("Email, name or GitHub"));
    ShownText::setAccessibleName(m_field, QStringLiteral("Search customers"));
    m_field->setFont(PGFont::system(12));
    Theme::setRole(m_field, QPalette::Base, Qt::transparent);
    Theme::setTextColor(m_field, Theme::text());
    row->addWidget(m_field, 1);
    m_spinner = new Spinner(12, bar);
    m_spinner->hide();
    row->addWidget(m_spinner);
    barOuter->addWidget(bar);
    col->addWidget(barBox);

    QFont countFont = PGFont::system(10, QFont::DemiBold);
    countFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    m_count = Label::plain(QString(), countFont, Theme::faint(), left);
    m_count->setObjectName(QStringLiteral("customerCount"));
    m_count->setContentsMargins(12, 0, 12, 4);
    m_count->hide();
    col->addWidget(m_count);
    m_error = Label::plain(QString(), PGFont::system(11), Theme::bad(), left);
    m_error->setObjectName(QStringLiteral("customerError"));
    m_error->setWordWrap(true);
    m_error->setContentsMargins(10, 10, 10, 10);
    m_error->hide();
    col->addWidget(m_error);

    m_table = new AdminTable(left);
    m_table->setObjectName(QStringLiteral("customerTable"));
    ShownText::setAccessibleName(m_table, QStringLiteral("Customers"));
    m_table->setMaxVisibleRows(-1);
    col->addWidget(m_table, 1);
    // The row only changes the navigation state; the detail opens through customerChanged, the
    // same path as a change made elsewhere. A row without an id does nothing.
    connect(m_table, &AdminTable::rowActivated, this, [this](int, const std::optional<QString>& id) {
        if (m_nav && id)
            m_nav->setCustomer(id);
    });

    // The detail column.
    auto* right = new QWidget(split);
    right->setMinimumWidth(480);
    Theme::setBackground(right, Theme::canvas());
    m_right = new QStackedLayout(right);
    m_pick = Label::plain(QStringLiteral("Pick a customer"), PGFont::system(12), Theme::faint(), right);
    m_pick->setObjectName(QStringLiteral("customerPick"));
    m_pick->setAlignment(Qt::AlignCenter);
    m_right->addWidget(m_pick);

    split->addWidget(left);
    split->addWidget(right);
    // Extra width goes to the detail column. The list starts at 270, inside its limits of 240 and
    // 340.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({270, 800});

    // The list is queried on Return, not at each keystroke.
    connect(m_field, &QLineEdit::returnPressed, this, &CustomersView::search);
    connect(m_list, &LoaderBase::dataChanged, this, &CustomersView::showList);
    connect(m_list, &LoaderBase::changed, this, &CustomersView::showState);
    if (nav)
        connect(nav, &Nav::customerChanged, this, &CustomersView::showCustomer);
    // These need the table, the stack and the labels, so they come last. showCustomer picks up a
    // customer chosen before this pane existed, since no signal will announce it, and search fills
    // the list with the field still empty.
    showCustomer();
    showState();
    search();
}

void CustomersView::search()
{
    if (m_session)
        m_list->load(m_session->api(), AdminPaths::users(m_field->text()));
}

void CustomersView::showList()
{
    // A reply without a user list counts as an empty one, so the table is cleared and does not
    // keep earlier rows.
    const QList<UserList::U> users = m_list->data && m_list->data->users ? *m_list->data->users : QList<UserList::U>{};
    // The number is taken for short lists too, so that they outdate a long build still running. If
    // a long reply takes 1 and a short one then takes 2, the short rows show at once, and when the
    // long build ends, 1 no longer equals 2 and its rows are dropped.
    const quint64 build = ++m_builds;
    if (users.size() < AdminLists::AsideRows) {
        showRows(AdminLists::users(users));
        return;
    }
    // The display texts of a long list are written on a worker thread; only
    // the latest reply's rows are shown.
    API::aside(this, [users] { return AdminLists::users(users); }, [this, build](QList<Admin::Row> rows) {
        if (build == m_builds)
            showRows(std::move(rows));
    });
}

void CustomersView::showRows(QList<Admin::Row> rows)
{
    m_table->setRows(std::move(rows));
    // Selected again after each new set of rows, so the highlight follows Nav's customer and not a
    // row position.
    m_table->rows()->setSelectedKey(m_nav ? m_nav->customer() : std::nullopt);
}

void CustomersView::showState()
{
    m_spinner->setVisible(m_list->loading);
    // Without data the total is empty too; when no count text comes back, the line is hidden.
    const std::optional<QString> count = AdminFigures::userCount(m_list->data ? m_list->data->total : std::nullopt);
    m_count->setText(count.value_or(QString()));
    m_count->setVisible(count.has_value());
    m_error->setText(m_list->error);
    m_error->setVisible(m_list->hasError());
}

void CustomersView::showCustomer()
{
    const std::optional<QString> id = m_nav ? m_nav->customer() : std::nullopt;
    m_table->rows()->setSelectedKey(id);
    // A detail already built for this id stays as it is, so choosing the same row again does not
    // load the customer anew.
    if (m_detail && id && m_detail->userId() == *id)
        return;
    if (m_detail) {
        // Taken out of the stack and hidden at once, while deleteLater leaves the destruction to
        // the event loop, after the current signal handling.
        m_right->removeWidget(m_detail);
        m_detail->hide();
        m_detail->deleteLater();
    }
    if (!id) {
        m_right->setCurrentWidget(m_pick);
        return;
    }
    // Made without a parent, as addWidget gives it to the right column. It starts its own load on
    // construction.
    m_detail = new CustomerDetail(m_session, *id);
    m_right->addWidget(m_detail);
    m_right->setCurrentWidget(m_detail);
}
