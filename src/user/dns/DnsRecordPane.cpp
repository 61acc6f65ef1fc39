/*
 * Builds the header, the table and the pager once, then lets render() bring them in line with
 * DnsModel's state. Input travels the other way: the buttons, the filter field, the pager and
 * act() call DnsModel and leave the widgets to the next render(). The constructor connects no
 * model signal to render(), so it has to be called after a state change. The model is held through
 * a QPointer, and the handlers test it because it may be destroyed before the pane.
 */
#include "user/dns/DnsRecordPane.h"
#include "kit/controls/Menu.h"
#include "kit/ShownText.h"

#include "core/Text.h"
#include "core/dns/DnsModel.h"
#include "core/dns/DnsRules.h"
#include "kit/Clipboard.h"
#include "kit/Confirmer.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGChip.h"
#include "kit/controls/PGIcon.h"
#include "kit/controls/PGSelect.h"
#include "kit/controls/PrimaryButton.h"
#include "kit/feedback/PlainTip.h"
#include "kit/frames/PGRule.h"
#include "kit/feedback/LoadingRow.h"
#include "kit/controls/PGField.h"
#include "kit/controls/BareToolButton.h"
#include "kit/frames/RoundedFrame.h"
#include "user/dns/DnsRecordDelegate.h"
#include "user/dns/DnsRecordModel.h"
#include "user/dns/DnsRecordTable.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The option's value is the number itself, which the picker hands back through picked() and the
// pane passes to setPerPage(). A size of 25 reads "25 / page".
QList<PGSelect::Option> sizeOptions()
{
    QList<PGSelect::Option> out;
    for (int n : DnsRules::pageSizes())
        out.append({n, QString::number(n) + QStringLiteral(" / page")});
    return out;
}

} // namespace

DnsRecordPane::DnsRecordPane(DnsModel* model, QWidget* parent)
    : QWidget(parent), m_model(model), m_rows(new DnsRecordModel(model, this))
{
    Theme::setBackground(this, Theme::surface());
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(14, 9, 14, 9);
    row->setSpacing(8);
    auto* lines = new QWidget(header);
    auto* linesCol = new QVBoxLayout(lines);
    linesCol->setContentsMargins(0, 0, 0, 0);
    linesCol->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    m_title = Label::plain(QStringLiteral("DNS records"), PGFont::system(13, QFont::DemiBold), Theme::text(), lines);
    m_title->setObjectName(QStringLiteral("recordsTitle"));
    titleRow->addWidget(m_title);
    // Empty for now: render() gives the chip its text and tone, and hides it while no zone is
    // active.
    m_chip = new PGChip(QString(), Theme::warn(), false, lines);
    titleRow->addWidget(m_chip);
    titleRow->addStretch(1);
    linesCol->addLayout(titleRow);
    m_counts = Label::plain(QString(), PGFont::system(11), Theme::muted(), lines);
    m_counts->setObjectName(QStringLiteral("recordCounts"));
    linesCol->addWidget(m_counts);
    row->addWidget(lines, 1);

    auto* filterBox = new RoundedFrame(6, Theme::canvas(), Theme::border(), header);
    filterBox->setObjectName(QStringLiteral("filterBox"));
    filterBox->setFixedHeight(26);
    auto* fr = new QHBoxLayout(filterBox);
    fr->setContentsMargins(8, 0, 8, 0);
    fr->setSpacing(4);
    auto* glass = new Label(filterBox);
    glass->setPixmap(Icons::pixmap(QStringLiteral("magnifyingglass"), Theme::faint(), 10, devicePixelRatioF()));
    fr->addWidget(glass);
    m_filter = new QLineEdit(filterBox);
    m_filter->setObjectName(QStringLiteral("recordFilter"));
    ShownText::setAccessibleName(m_filter, QStringLiteral("Filter"));
    ShownText::setPlaceholder(m_filter, QStringLiteral("Filter"));
    m_filter->setFrame(false);
    m_filter->setFont(PGFont::system(12));
    m_filter->setFixedWidth(120);
    PGField::bare(m_filter);
    Theme::setTextColor(m_filter, Theme::text());
    Theme::setRole(m_filter, QPalette::PlaceholderText, Theme::faint());
    fr->addWidget(m_filter);
    row->addWidget(filterBox);

    m_add = new PrimaryButton(QStringLiteral("Add record"), header);
    m_add->setObjectName(QStringLiteral("addRecord"));
    m_add->setIcon(Icons::get(QStringLiteral("plus"), Qt::black));
    connect(m_add, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->openCreate();
    });
    row->addWidget(m_add);

    m_menuButton = new QToolButton(header);
    m_menuButton->setObjectName(QStringLiteral("recordMenu"));
    ShownText::setAccessibleName(m_menuButton, QStringLiteral("More"));
    m_menuButton->setToolTip(plainTip(QStringLiteral("More")));
    m_menuButton->setAutoRaise(true);
    // A press opens the menu straight away; the button has no action of its own.
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    BareToolButton::apply(m_menuButton, 0, false);
    m_menu = new Menu(m_menuButton);
    m_menu->addAction(QStringLiteral("Refresh"), this, [this] {
        if (m_model)
            m_model->refreshRecords();
    });
    m_menu->addAction(QStringLiteral("Import records"), this, [this] {
        if (m_model)
            m_model->openImport();
    });
    m_menu->addAction(QStringLiteral("Copy as JSON"), this, [this] {
        if (m_model)
            Clipboard::setText(QString::fromUtf8(m_model->exportJson()));
    });
    m_menuButton->setMenu(m_menu);
    row->addWidget(m_menuButton);
    col->addWidget(header);
    col->addWidget(new PGRule(this));

    m_table = new DnsRecordTable(m_rows, this);
    m_table->setObjectName(QStringLiteral("records"));
    // The table has already ruled out cells without an action (DnsRecordTable::actionOf); act()
    // checks again against the state at the time of the press.
    connect(m_table, &DnsRecordTable::cellAction, this, &DnsRecordPane::act);
    col->addWidget(m_table);

    m_busy = new LoadingRow(LoadingRow::busy(QMargins(20, 20, 20, 20)), std::nullopt, this);
    col->addWidget(m_busy);

    m_empty = Label::plain(QString(), PGFont::system(12), Theme::faint(), this);
    m_empty->setObjectName(QStringLiteral("recordsEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 40, 0, 40);
    col->addWidget(m_empty);

    m_pager = new QWidget(this);
    auto* pr = new QHBoxLayout(m_pager);
    pr->setContentsMargins(14, 6, 14, 6);
    pr->setSpacing(6);
    const QFont digits = PGFont::system(11);
    m_range = Label::plain(QString(), digits, Theme::muted(), m_pager);
    m_range->setObjectName(QStringLiteral("range"));
    pr->addWidget(m_range);
    pr->addStretch(1);
    // The 25 is a starting value; render() replaces it with the state's page size.
    m_perPage = new PGSelect(sizeOptions(), 25, 110, m_pager);
    ShownText::setAccessibleName(m_perPage, QStringLiteral("Rows per page"));
    connect(m_perPage, &PGSelect::picked, this, [this](const QVariant& v) {
        if (m_model)
            m_model->setPerPage(v.toInt());
    });
    pr->addWidget(m_perPage);
    m_prev = new PGIcon(QStringLiteral("chevron.left"), Theme::muted(), QStringLiteral("Previous"), [this] {
        // Clamped at the first page: from page 1 this asks for page 1, not 0.
        if (m_model)
            m_model->setPage(std::max(m_model->state().page - 1, 1));
    }, m_pager);
    pr->addWidget(m_prev);
    m_position = Label::plain(QString(), digits, Theme::muted(), m_pager);
    m_position->setObjectName(QStringLiteral("position"));
    pr->addWidget(m_position);
    m_next = new PGIcon(QStringLiteral("chevron.right"), Theme::muted(), QStringLiteral("Next"), [this] {
        // Clamped at the last page: on page 3 of 3 this asks for page 3, not 4.
        if (m_model)
            m_model->setPage(std::min(m_model->state().page + 1, m_model->totalPages()));
    }, m_pager);
    pr->addWidget(m_next);
    col->addWidget(m_pager);
    col->addStretch(1);

    // The rows follow the field however its text changes: typed, pasted, or
    // set by assistive technology (which types nothing).
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& t) {
        // When render() writes the state's filter into the field, this signal fires too. The text
        // then equals the state, so the comparison ends the round trip instead of setting the
        // filter again.
        if (m_model && t != m_model->state().filter)
            m_model->setFilter(t);
    });
    // Comes last because render() touches the widgets created above.
    render();
}

QAbstractButton* DnsRecordPane::addButton() const { return m_add; }

// Runs the action of the pressed cell. Columns without an action fall through to the default and
// do nothing.
void DnsRecordPane::act(const QModelIndex& index)
{
    if (!m_model || !index.isValid())
        return;
    // A copy, not a reference: the calls below may lead to a reload that replaces the rows, and
    // the delete question needs the record after this function's row lookup is out of date.
    const PGDNSRecord r = m_rows->recordAt(index.row());
    const DnsModel::State& s = m_model->state();
    switch (index.column()) {
    case DnsRecordModel::Content:
        Clipboard::setText(m_model->copyContent(r));
        break;
    case DnsRecordModel::Proxy:
        // A second press while this record's toggle is running is ignored, so one toggle is not
        // answered by another. A press on a different record still goes through to the model.
        if (DnsRules::proxyable(r.type) && s.togglingId != r.id)
            m_model->toggleProxied(r);
        break;
    case DnsRecordModel::Edit:
        m_model->openEdit(r);
        break;
    case DnsRecordModel::Delete:
        // No second question for a record whose deletion is already under way.
        if (s.deletingId == r.id)
            break;
        // The record is captured by value, so the deletion applies to the one named in the
        // question even if the page has changed in the meantime. The model is tested again because
        // it may have gone while the question was open.
        Confirmer::confirm(this,
                           {QStringLiteral("Delete ") + r.type + QStringLiteral(" record \"") + r.name + QStringLiteral("\"?"),
                            QString(), QStringLiteral("Delete"), true},
                           this, [this, r] {
                               if (m_model)
                                   m_model->deleteRecord(r);
                           });
        break;
    default:
        break;
    }
}

// Copies the state into the widgets and may be called any number of times. It does not reload the
// rows: DnsRecordModel does that itself on recordsChanged.
void DnsRecordPane::render()
{
    if (!m_model)
        return;
    const DnsModel::State& s = m_model->state();
    m_title->setText(s.activeZone ? s.activeZone->name : QStringLiteral("DNS records"));
    m_chip->setVisible(s.activeZone.has_value());
    if (s.activeZone) {
        // A zone without a status gives an empty chip text and, like any status other than
        // "active", the warning tone.
        const QString status = s.activeZone->status.value_or(QString());
        m_chip->setText(Text::capitalized(status));
        m_chip->setTone(status == QLatin1String("active") ? Theme::brand() : Theme::warn());
    }
    // The first number is the size of the loaded list, whatever the filter; the pager's range
    // below uses shownCount() instead.
    m_counts->setText(QString::number(s.records.size()) + QStringLiteral(" records  \u00B7  \u2601 ")
                      + QString::number(m_model->proxiedCount()) + QStringLiteral(" proxied  \u00B7  ")
                      + m_model->syncedText());
    // Written only when different, because QLineEdit::setText moves the cursor to the end, which
    // would disturb someone typing in the middle of the text.
    if (m_filter->text() != s.filter)
        m_filter->setText(s.filter);
    m_add->setEnabled(s.activeZone.has_value());
    // The button doubles as feedback for the JSON export: it shows a checkmark while the state's
    // copied mark equals ExportKey, and the description below says the same to assistive
    // technology.
    m_menuButton->setIcon(Icons::get(s.copied == QLatin1String(DnsModel::ExportKey) ? QStringLiteral("checkmark")
                                                                                    : QStringLiteral("ellipsis"),
                                     s.copied == QLatin1String(DnsModel::ExportKey) ? Theme::brand() : Theme::muted()));
    ShownText::setAccessibleDescription(m_menuButton, s.copied == QLatin1String(DnsModel::ExportKey) ? QStringLiteral("Copied")
                                                                                          : QString());
    const bool loading = s.recordsLoading > 0;
    const bool rows = m_rows->rowCount() > 0;
    // During a reload with records on hand the rows stay visible but dimmed; the loading row is
    // kept for when there is nothing to show yet.
    m_table->recordDelegate()->setDimmed(loading);
    // Copied, toggling and deleting marks live in the state, not in the rows, so the cells must be
    // told to read them again. The dataChanged this sends also makes DnsRecordTable start or stop
    // its spinners.
    m_rows->refreshMarks();
    // Exactly one of the loading row, the table and the empty text is visible. Loading with no
    // records shows the first; 40 records of which the filter matches none show the last, since
    // the table then has no rows.
    m_busy->setVisible(loading && s.records.isEmpty());
    m_table->setVisible(!(loading && s.records.isEmpty()) && rows);
    m_empty->setVisible(!(loading && s.records.isEmpty()) && !rows);
    // An empty result under a filter does not mean an empty zone, so the two cases are worded
    // apart.
    m_empty->setText(s.filter.isEmpty() ? QStringLiteral("No DNS records in this zone yet.")
                                        : QStringLiteral("No records match the filter."));
    const qsizetype shown = m_model->shownCount();
    m_pager->setVisible(shown > 0);
    m_range->setText(DnsRules::rangeText(shown, s.page, s.perPage));
    m_perPage->setValue(s.perPage);
    m_position->setText(QString::number(s.page) + QStringLiteral(" / ") + QString::number(m_model->totalPages()));
    // On page 1 of 3 only Next is enabled, on page 3 of 3 only Previous, and on page 1 of 1
    // neither.
    m_prev->setEnabled(s.page >= 2);
    m_next->setEnabled(s.page < m_model->totalPages());
}
