/*
 * Pop-up listing the connected accounts under the widget that opened it, with a menu for each row
 * and an item for connecting another. The model turns accounts into titles, the table shows them,
 * and the user's choice leaves as a signal after the pop-up has closed. Closing also deletes the
 * pop-up, so a caller must not keep using it afterwards. Accounts can be replaced while it is
 * open, and present sizes, places and shows it.
 */
#include "user/dns/DnsAccountPopup.h"

#include "core/dns/DnsRules.h"
#include "kit/ActionTable.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/Menu.h"
#include "kit/controls/PGPlainButton.h"
#include "kit/feedback/PlainTip.h"
#include "kit/frames/Divider.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QHBoxLayout>
#include <QVBoxLayout>

DnsAccountModel::DnsAccountModel(QObject* parent) : QAbstractListModel(parent) {}

// Titles are worked out once here and not on each paint. m_titles and m_accounts always have the
// same length and order, which lets data and rowOf use the same row numbers.
void DnsAccountModel::setAccounts(const QList<PGCFAccount>& accounts)
{
    beginResetModel();
    m_accounts = accounts;
    m_titles.clear();
    m_titles.reserve(accounts.size());
    for (const PGCFAccount& a : accounts)
        m_titles << ShownText::held(DnsRules::accountMenuTitle(a));
    endResetModel();
}

// Returns the first row with this id, or -1 when the account is not in the list.
int DnsAccountModel::rowOf(const QString& id) const
{
    for (qsizetype i = 0; i < m_accounts.size(); ++i)
        if (m_accounts.at(i).id == id)
            return int(i);
    return -1;
}

// A flat list: rows exist only under the invalid root index, and an account has no children.
int DnsAccountModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_accounts.size()); }

QVariant DnsAccountModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_titles.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_titles.at(index.row());
    case Qt::ToolTipRole:
        return plainTip(m_titles.at(index.row()));
    case Qt::AccessibleDescriptionRole:
        return QStringLiteral("Opens the account's menu");
    // Tells the table that activating a row opens a menu.
    case ActionTable::ActionRole:
        return int(ActionTable::Action::Menu);
    default:
        return {};
    }
}

namespace {

constexpr int Pad = 6;
constexpr int Radius = 8;

// The accounts' rows: one column, so Home and End go to the first and the
// last account (in a table they stay in the row).
class AccountRows : public ActionTable {
public:
    using ActionTable::ActionTable;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        // In a table view plain Home and End move within the row; with Ctrl they go to the first
        // and last cell of the whole table.
        if (action == MoveHome || action == MoveEnd)
            modifiers |= Qt::ControlModifier;
        return ActionTable::moveCursor(action, modifiers);
    }
};

} // namespace

DnsAccountPopup::DnsAccountPopup(const QList<PGCFAccount>& accounts, int titleWidth, QWidget* anchor)
    : QFrame(anchor, Qt::Popup), m_anchor(anchor), m_model(new DnsAccountModel(this)), m_list(new AccountRows(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Lets the corners outside the rounded shape drawn in paintEvent stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("accountPopup"));
    ShownText::setAccessibleName(this, QStringLiteral("Cloudflare accounts"));
    // The padding counts on both sides: a title width of 200 gives 200 + 12 + 24 = 236 px.
    setFixedWidth(titleWidth + 2 * Pad + 24);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Pad, Pad, Pad, Pad);
    col->setSpacing(4);

    auto* section = new Label(QStringLiteral("Cloudflare accounts"), this);
    section->setFont(PGFont::system(11, QFont::DemiBold));
    Theme::setRole(section, QPalette::WindowText, Theme::faint());
    section->setContentsMargins(8, 4, 8, 2);
    col->addWidget(section);

    m_model->setAccounts(accounts);
    m_list->setObjectName(QStringLiteral("accounts"));
    ShownText::setAccessibleName(m_list, QStringLiteral("Cloudflare accounts"));
    m_list->horizontalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->setFont(PGFont::system(13));
    m_list->setRowMenus(true);
    m_list->setTabKeyNavigation(false); // Tab goes on to "Connect another account"
    ActionTable::Look look;
    look.text = Theme::text();
    look.selection = Theme::alpha(Theme::text(), 0.08);
    look.selectionText = Theme::text();
    look.cellPadding = QMargins(8, 0, 8, 0);
    ActionTable::applyLook(m_list, look);
    m_list->setModel(m_model);
    m_list->setBaseRowHeight(RowHeight);
    m_list->setMaxVisibleRows(VisibleRows);
    // The first account starts as the current one, so the arrow keys have a place to begin; an
    // empty list has no current row.
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(0, 0));
    col->addWidget(m_list);
    connect(m_list, &ActionTable::menuRequested, this,
            [this](const QModelIndex& index, const QPoint& at) { openAccountMenu(index.row(), at); });

    col->addWidget(new Divider(Theme::border(), this));

    auto* connectItem = new PGPlainButton(QStringLiteral("Connect another account"), Theme::text(), PGFont::system(13),
                                          QString(), this);
    connectItem->setFocusPolicy(Qt::StrongFocus);
    m_connect = connectItem;
    // Set in as far as the rows' text.
    auto* connectRow = new QHBoxLayout;
    connectRow->setContentsMargins(3, 0, 0, 2);
    connectRow->addWidget(connectItem, 0, Qt::AlignLeft);
    col->addLayout(connectRow);
    connect(connectItem, &QAbstractButton::clicked, this, [this] {
        // Closing comes first, so whatever the receiver opens doesn't compete with a pop-up still
        // on screen. Qt defers the deletion to the event loop, so the signal can still be sent.
        close();
        emit connectChosen();
    });
    // Focus given to the pop-up itself goes on to the list.
    setFocusProxy(m_list);
}

void DnsAccountPopup::setAccounts(const QList<PGCFAccount>& accounts)
{
    // Remembered by id before the model is reset, because the reset clears the current index and
    // the account may get another row.
    const QModelIndex at = m_list->currentIndex();
    const QString current = at.isValid() ? m_model->accountAt(at.row()).id : QString();
    // An open menu belongs to a row of the old list, so it closes before the rows change.
    if (m_menu)
        m_menu->close();
    m_model->setAccounts(accounts);
    const int row = current.isEmpty() ? -1 : m_model->rowOf(current);
    // The same account stays current if it is still there; otherwise the first one is chosen. With
    // "b" current and a new list of "a" and "c", rowOf gives -1 and row 0 is taken. An empty list
    // sets nothing.
    if (row >= 0 || m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(std::max(row, 0), 0));
}

void DnsAccountPopup::present()
{
    // The position below is worked out from width() and height(), so the size must be settled
    // first.
    adjustSize();
    QPoint at;
    QRect room;
    if (m_anchor) {
        const QPoint bottomRight = m_anchor->mapToGlobal(QPoint(m_anchor->width(), m_anchor->height() + 4));
        // Right edges line up, 4 px below the anchor: with the anchor's right edge at 900 and a
        // width of 300, the pop-up starts at x = 600.
        at = QPoint(bottomRight.x() - width(), bottomRight.y());
        if (QScreen* screen = m_anchor->screen())
            room = screen->availableGeometry();
    }
    if (room.isValid()) {
        // Keeps the pop-up on the screen. For a room from 0 to 1919 and a width of 300, x ends up
        // between 0 and 1619. The inner max keeps the upper bound from falling below the lower
        // one, which std::clamp forbids; a pop-up wider than the room then sits at its left edge.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - height())));
    }
    move(at);
    show();
    m_list->setFocus(Qt::PopupFocusReason);
}

Menu* DnsAccountPopup::openAccountMenu(int row, const QPoint& globalPos)
{
    // A row outside the list opens nothing and gives null.
    if (row < 0 || row >= m_model->rowCount())
        return nullptr;
    if (m_menu)
        m_menu->close();
    // The action below captures this copy, so it still names the right account if the list is
    // replaced meanwhile.
    const PGCFAccount account = m_model->accountAt(row);
    auto* menu = new Menu(m_model->index(row, 0).data(Qt::DisplayRole).toString(), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* disconnect = menu->addAction(Icons::get(QStringLiteral("trash"), Theme::bad()), QStringLiteral("Disconnect\u2026"));
    connect(disconnect, &QAction::triggered, this, [this, account] {
        // The pop-up goes first, as a menu's chain does when an item runs.
        const QPointer<DnsAccountPopup> alive(this);
        close();
        if (alive)
            emit disconnectChosen(account);
    });
    m_menu = menu;
    menu->popup(globalPos);
    return menu;
}

void DnsAccountPopup::mousePressEvent(QMouseEvent* event)
{
    // A press on the account button closes the pop-up without reaching the
    // button again (which would open it anew), as a menu's button does.
    if (!rect().contains(event->position().toPoint()) && m_anchor
        && QRect(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size()).contains(event->globalPosition().toPoint()))
        setAttribute(Qt::WA_NoMouseReplay);
    // The base class still gets the press, so the usual closing on an outside click goes on.
    QFrame::mousePressEvent(event);
}

void DnsAccountPopup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Set in by half a pixel, so the 1 px border falls on whole pixels and isn't cut off at the
    // widget's edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Radius, Radius);
    p.fillPath(shape, Theme::raised());
    p.setPen(QPen(Theme::border(), 1));
    p.drawPath(shape);
}
