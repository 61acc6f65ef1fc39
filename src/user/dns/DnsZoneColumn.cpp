/*
 * Builds the zone filter, the refresh and add buttons and the zone list, and fills them from
 * DnsModel's state in render(). Typing a filter or choosing a zone calls DnsModel and changes
 * nothing here directly. The constructor ties no DnsModel signal to render(), so it has to be
 * called after a state change; it also reloads the list's rows.
 */
#include "user/dns/DnsZoneColumn.h"
#include "kit/ShownText.h"

#include "core/dns/DnsModel.h"
#include "kit/Icons.h"
#include "kit/ItemTrigger.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGIcon.h"
#include "kit/frames/PGRule.h"
#include "kit/feedback/LoadingRow.h"
#include "kit/controls/PGField.h"
#include "kit/frames/ClearView.h"
#include "user/dns/DnsFields.h"
#include "user/dns/DnsZoneDelegate.h"
#include "user/dns/DnsZoneModel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

DnsZoneColumn::DnsZoneColumn(DnsModel* model, QWidget* parent)
    : QWidget(parent), m_model(model), m_zones(new DnsZoneModel(model, this))
{
    setFixedWidth(Width);
    Theme::setBackground(this, Theme::surface());
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* header = new QWidget(this);
    header->setFixedHeight(40);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(4);
    auto* glass = new Label(header);
    glass->setPixmap(Icons::pixmap(QStringLiteral("magnifyingglass"), Theme::faint(), 11, devicePixelRatioF()));
    row->addWidget(glass);
    m_filter = new QLineEdit(header);
    m_filter->setObjectName(QStringLiteral("zoneFilter"));
    ShownText::setAccessibleName(m_filter, QStringLiteral("Filter zones"));
    m_filter->setFrame(false);
    m_filter->setFont(PGFont::system(12));
    PGField::bare(m_filter);
    Theme::setTextColor(m_filter, Theme::text());
    Theme::setRole(m_filter, QPalette::PlaceholderText, Theme::faint());
    row->addWidget(m_filter, 1);
    row->addWidget(new PGIcon(QStringLiteral("arrow.clockwise"), Theme::muted(), QStringLiteral("Refresh zones"), [this] {
        if (m_model)
            m_model->loadZones();
    }, header));
    row->addWidget(new PGIcon(QStringLiteral("plus"), Theme::muted(), QStringLiteral("Add zone"), [this] {
        if (m_model)
            m_model->openZoneSheet();
    }, header));
    col->addWidget(header);
    col->addWidget(new PGRule(this));

    m_busy = new LoadingRow(LoadingRow::busy(QMargins(16, 16, 16, 16)), std::nullopt, this);
    col->addWidget(m_busy);

    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("zones"));
    ShownText::setAccessibleName(m_list, QStringLiteral("Zones"));
    m_list->setModel(m_zones);
    m_list->setItemDelegate(new DnsZoneDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    // The active zone is a matter of the model's state, painted by the delegate from ActiveRole,
    // so the view's own selection is switched off.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Lets the view measure one row and use that size for all. This requires rows of equal height,
    // which render() also assumes when it multiplies the row count by one height.
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Theme::setRole(m_list->viewport(), QPalette::Base, Theme::surface());
    ClearView::apply(m_list);
    // The zone is looked up by row when the trigger fires, so it comes from the rows then in the
    // list.
    auto choose = [this](const QModelIndex& index) {
        if (m_model && index.isValid())
            m_model->selectZone(m_zones->zoneAt(index.row()));
    };
    ItemTrigger::connect(m_list, this, choose);
    col->addWidget(m_list);

    m_empty = Label::plain(QStringLiteral("No zones match."), PGFont::system(12), Theme::faint(), this);
    m_empty->setContentsMargins(14, 14, 14, 14);
    col->addWidget(m_empty);
    col->addStretch(1);

    // The zones follow the field however its text changes: typed, pasted, or
    // set by assistive technology (which types nothing).
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& t) {
        // When render() puts the state's filter into the field, the text already equals the state
        // and the signal stops here.
        if (m_model && t != m_model->state().zoneFilter)
            m_model->setZoneFilter(t);
    });
    render();
}

void DnsZoneColumn::render()
{
    if (!m_model)
        return;
    const DnsModel::State& s = m_model->state();
    // Counts the loaded zones, not the matching ones; a placeholder shows only while the field is
    // empty.
    ShownText::setPlaceholder(m_filter, QString::number(s.zones.size()) + QStringLiteral(" zones"));
    DnsFields::setText(m_filter, s.zoneFilter);
    // Must come before rowCount(), or the visibility and height below would follow the previous
    // rows.
    m_zones->reload();
    // A refresh with zones already loaded keeps the list on screen instead of replacing it with
    // the loading row.
    const bool busy = s.zonesLoading > 0 && s.zones.isEmpty();
    const int rows = m_zones->rowCount();
    m_busy->setVisible(busy);
    m_list->setVisible(!busy && rows > 0);
    m_empty->setVisible(!busy && rows == 0);
    if (rows > 0) {
        // Has to agree with DnsZoneDelegate::sizeHint(), which picks the taller row when a zone
        // carries an account name. If the two differed, the list would be cut short or leave a
        // gap.
        const int rowHeight = s.accounts.size() >= 2 ? DnsZoneDelegate::TwoLineHeight : DnsZoneDelegate::RowHeight;
        // The list is as tall as its rows until it reaches MaxListHeight (620), and scrolls from
        // there on. With no rows it is hidden, so its old height does not matter.
        m_list->setFixedHeight(std::min(MaxListHeight, rows * rowHeight + 2));
    }
}
