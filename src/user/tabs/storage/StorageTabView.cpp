// The widgets of the Storage tab: header, stats strip, banners, the add form,
// the volume cards and the rail.
#include "user/tabs/storage/StorageTab.h"

#include "kit/controls/Label.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/PGButton.h"
#include "kit/feedback/Meter.h"
#include "kit/feedback/Pill.h"
#include "kit/feedback/PlainTip.h"
#include "kit/feedback/Spinner.h"
#include "kit/feedback/Stat.h"
#include "kit/frames/Card.h"
#include "core/Fmt.h"
#include "core/Timers.h"
#include "kit/frames/TabScroll.h"
#include "user/tabs/serviceconfig/SFControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Builds a label that holds one icon and is exactly px by px in size. The label's own device pixel
// ratio goes to the icon renderer with the size, so that the image can match a high-density
// screen. The tone is baked into the pixmap here, so another colour needs a new label.
QLabel* symbol(const QString& name, int px, const QColor& tone)
{
    auto* l = new QLabel;
    l->setPixmap(Icons::pixmap(name, tone, px, l->devicePixelRatioF()));
    l->setFixedSize(px, px);
    return l;
}

// Shows a technical string in a monospaced font and cuts it in the middle when space is short, so
// both its start and its end stay readable. The callers place a copy button beside it that
// receives the same full string, so a shortened display loses nothing.
ElideLabel* monoValue(const QString& s, qreal px, const QColor& tone)
{
    auto* l = new ElideLabel(Qt::ElideMiddle);
    l->setBaseFont(PGFont::mono(px));
    l->setFullText(s);
    Theme::setTextColor(l, tone);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// The dark, outlined box of the SFTP details and command.
class InsetBox : public QWidget {
public:
    explicit InsetBox(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A one-pixel outline is centred on its path, so the rectangle is pulled in by half a
        // pixel. For a box 100 wide the path runs from 0.5 to 99.5 and the stroke covers whole
        // pixels. On the plain rectangle, half of the stroke would fall outside the widget and be
        // clipped.
        Theme::drawRounded(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, Theme::canvas(), Theme::border());
    }
};

} // namespace

// Creates the lasting frame of the page, with its parts added in the order they appear from top to
// bottom. Afterwards refreshTop() changes the header, stats, banners and form in place, while
// refreshArea() empties and refills m_area. Run it once: a second call would append four more
// entries to m_stats.
void StorageTab::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new TabScroll(this);
    outer->addWidget(m_scroll);

    m_scroll->addWidget(buildHeader());

    auto* statsBox = new QWidget;
    auto* grid = new QGridLayout(statsBox);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    // Fills a grid of two columns row by row: indices 0 to 3 land at (0,0), (0,1), (1,0) and
    // (1,1). refreshTop() addresses the stats by the same index, so the order here decides where
    // each figure appears.
    for (int i = 0; i < 4; ++i) {
        auto* s = new Stat;
        m_stats.append(s);
        grid->addWidget(s, i / 2, i % 2);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    m_scroll->addWidget(statsBox);

    // Both banners start without text. refreshTop() shows each one only while its problem or
    // notice has a value.
    m_problemBanner = new SFBanner(QString(), Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"));
    m_noticeBanner = new SFBanner(QString(), Theme::ok(), QStringLiteral("checkmark.circle.fill"));
    m_scroll->addWidget(m_problemBanner);
    m_scroll->addWidget(m_noticeBanner);

    // Besides returning the card, this call sets the input, estimate and button members that
    // refreshTop() uses without a null check, so it has to come before the first refresh.
    m_addForm = buildAddForm();
    m_scroll->addWidget(m_addForm);

    // Only this container is emptied when the volumes are redrawn. refresh() and refreshTop() also
    // take a null m_area to mean that the widgets do not exist yet.
    m_area = new QWidget;
    m_areaLayout = new QVBoxLayout(m_area);
    m_areaLayout->setContentsMargins(0, 0, 0, 0);
    m_areaLayout->setSpacing(12);
    m_scroll->addWidget(m_area);
    // The stretch takes up spare height, so a short page keeps its sections at the top instead of
    // spreading them out.
    m_scroll->column()->addStretch(1);
}

// Builds the title row. The price and the theme colours are written into the rich text once, here,
// and refreshTop() does not touch that text again.
QWidget* StorageTab::buildHeader()
{
    auto* head = new QWidget;
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(
        Label::plain(QStringLiteral("Storage"), PGFont::system(14, QFont::DemiBold), Theme::text(), nullptr));
    auto* sub = new QLabel;
    sub->setTextFormat(Qt::RichText);
    sub->setFont(PGFont::system(11));
    // The three strings are filled in together in one pass: %1 is the faint colour, used twice, %2
    // the muted colour and %3 the price. Because it is one call, a percent sign inside a value
    // cannot be mistaken for another placeholder.
    sub->setText(QStringLiteral("<span style='color:%1'>Persistent volumes survive redeploys. Billed at </span>"
                                "<span style='color:%2'>%3 / GB / month</span><span style='color:%1'>.</span>")
                     .arg(Theme::faint().name(), Theme::muted().name(), priceText()));
    sub->setWordWrap(true);
    left->addWidget(sub);
    row->addLayout(left, 1);

    // Kept in a member because refreshTop() hides it and marks it busy. The add button has no
    // changing state, so a local pointer is enough for it.
    m_headRemount = new PGButton(QStringLiteral("Remount"), PGButton::Kind::Ghost, [this] { remount(); });
    m_headRemount->setSymbol(QStringLiteral("arrow.clockwise"));
    row->addWidget(m_headRemount, 0, Qt::AlignTop);
    auto* add = new PGButton(QStringLiteral("Add Volume"), PGButton::Kind::Lime, [this] { toggleAdd(); });
    add->setSymbol(QStringLiteral("plus"));
    row->addWidget(add, 0, Qt::AlignTop);
    return head;
}

// Builds the form and links it to the tab's fields in one direction: what the user enters goes to
// the setters. The other direction, from fields to inputs, is handled by refreshTop(), which also
// fills the estimate and enables the create button.
Card* StorageTab::buildAddForm()
{
    auto* card = new Card(QStringLiteral("New Volume"), 14);
    card->setAccessory(new SFIconButton(QStringLiteral("xmark"), Theme::muted(), QStringLiteral("Close"), [this] { closeAdd(); }));

    auto* row = new QWidget;
    auto* rowL = new QHBoxLayout(row);
    rowL->setContentsMargins(0, 0, 0, 0);
    rowL->setSpacing(10);
    m_nameInput = new SFInput(QStringLiteral("uploads"));
    // textEdited fires for the user's typing but not when code sets the text with setText, so a
    // value written back by a refresh does not come round again through the setter. The mount path
    // and owner inputs use the same signal for the same reason.
    connect(m_nameInput, &QLineEdit::textEdited, this, [this](const QString& t) { setNameField(t); });
    rowL->addWidget(new SFField(QStringLiteral("Name"), m_nameInput), 1);
    m_sizeInput = new SFIntInput(1, 1, 1000);
    m_sizeInput->setFixedWidth(110);
    // Unlike the text fields, the size arrives as a number the input has committed, not as raw
    // text after each keystroke.
    connect(m_sizeInput, &SFIntInput::committed, this, [this](qint64 v) { setSizeField(v); });
    rowL->addWidget(new SFField(QStringLiteral("Size (GB)"), m_sizeInput));
    card->addContent(row);

    m_mountInput = new SFInput(QStringLiteral("/data"), true);
    // The mount path has a starting value in its member, so the input takes it at once and the
    // form does not open blank there.
    m_mountInput->setValue(m_mountPath);
    connect(m_mountInput, &QLineEdit::textEdited, this, [this](const QString& t) { setMountPathField(t); });
    card->addContent(new SFField(QStringLiteral("Mount Path"), m_mountInput));

    m_ownerInput = new SFInput(QStringLiteral("auto (e.g. 33:33)"), true);
    connect(m_ownerInput, &QLineEdit::textEdited, this, [this](const QString& t) { setOwnerField(t); });
    card->addContent(new SFField(QStringLiteral("Owner UID:GID (optional \u2014 auto-detects image USER)"), m_ownerInput));

    auto* bottom = new QWidget;
    auto* bl = new QHBoxLayout(bottom);
    bl->setContentsMargins(0, 0, 0, 0);
    m_estimate = new QLabel;
    m_estimate->setTextFormat(Qt::RichText);
    m_estimate->setFont(PGFont::system(11));
    bl->addWidget(m_estimate);
    bl->addStretch(1);
    m_createButton = new PGButton(QStringLiteral("Create"), PGButton::Kind::Ghost, [this] { create(); });
    m_createButton->setSymbol(QStringLiteral("plus"));
    bl->addWidget(m_createButton);
    card->addContent(bottom);
    return card;
}

// Brings the whole tab in line with the current state. It returns early until build() has created
// m_area, so a state change that arrives before that does no harm.
void StorageTab::refresh()
{
    if (!m_area)
        return;
    refreshTop();
    refreshArea();
}

// Updates the lasting widgets in place instead of recreating them, so the add form keeps its focus
// and cursor while other state changes. It repeats the m_area check because it can also be called
// without refresh().
void StorageTab::refreshTop()
{
    if (!m_area)
        return;
    // With no volumes there is nothing to remount, so the button disappears. While a remount runs
    // it stays visible but is disabled and marked busy, which prevents a second start.
    m_headRemount->setVisible(!m_volumes.isEmpty());
    m_headRemount->setEnabled(!m_remounting);
    m_headRemount->setBusy(m_remounting);

    const qsizetype n = m_volumes.size();
    m_stats[0]->setLabel(QStringLiteral("Total Mounted Storage"));
    m_stats[0]->setValue(sfGB(totalGB()));
    // The plural depends on n being exactly 1: one volume reads "1 volume mounted", while none
    // reads "0 volumes mounted".
    m_stats[0]->setSub(QString::number(n) + QStringLiteral(" volume") + (n == 1 ? QString() : QStringLiteral("s"))
                       + QStringLiteral(" mounted"));
    m_stats[1]->setLabel(QStringLiteral("Monthly Cost"));
    // Two decimals are forced, so a total of 1.5 reads $1.50.
    m_stats[1]->setValue(QString::asprintf("$%.2f", totalCost()));
    m_stats[1]->setSub(priceText() + QStringLiteral(" / GB / month"));
    const bool access = anyAccess();
    m_stats[2]->setLabel(QStringLiteral("SFTP Access"));
    m_stats[2]->setValue(access ? QStringLiteral("Enabled") : QStringLiteral("Disabled"));
    m_stats[2]->setSub(QStringLiteral("Secure file transfer"));
    m_stats[2]->setTone(access ? Theme::ok() : Theme::muted());
    // This stat follows the single volume that primary() picks, not every volume. Without a
    // primary volume, daily is false and the stat reads Manual. The retention card in the rail
    // uses the same choice, so the two agree.
    const auto p = primary();
    const bool daily = p && p->isDaily();
    m_stats[3]->setLabel(QStringLiteral("Snapshots Status"));
    m_stats[3]->setValue(daily ? QStringLiteral("On schedule") : QStringLiteral("Manual"));
    m_stats[3]->setSub(daily ? QStringLiteral("Daily snapshots") : QStringLiteral("On-demand only"));
    m_stats[3]->setTone(daily ? Theme::info() : Theme::muted());

    // The text is replaced only when there is a problem to show. A hidden banner keeps its old
    // words, which nobody sees and which are overwritten before they could matter. The notice
    // below works the same way.
    m_problemBanner->setVisible(m_problem.has_value());
    if (m_problem)
        m_problemBanner->setText(*m_problem);
    m_noticeBanner->setVisible(m_notice.has_value());
    if (m_notice)
        m_noticeBanner->setText(*m_notice);

    m_addForm->setVisible(m_showAdd);
    // Each input is written only when it differs from its field. While the user types, the two
    // normally agree and the input is left alone. Setting the text every time would move the
    // cursor to the end in the middle of an edit. A difference arises when code changes the field,
    // and then the input follows.
    if (m_nameInput->text() != m_name)
        m_nameInput->setValue(m_name);
    if (m_mountInput->text() != m_mountPath)
        m_mountInput->setValue(m_mountPath);
    if (m_ownerInput->text() != m_owner)
        m_ownerInput->setValue(m_owner);
    if (m_sizeInput->value() != m_sizeGB)
        m_sizeInput->setValue(m_sizeGB);
    // The estimate is the chosen size times the price per GB, so at a price of 0.25 a size of 10
    // would read $2.50. The size is converted to double first to match the floating-point format.
    m_estimate->setText(QStringLiteral("<span style='color:%1'>Est. </span><span style='color:%2'>%3</span>"
                                       "<span style='color:%1'> / month</span>")
                            .arg(Theme::muted().name(), Theme::text().name(),
                                 QString::asprintf("$%.2f", double(m_sizeGB) * pricePerGB)));
    // The button is recomputed on each pass from canCreate(), so the form's setters need a refresh
    // after them for the button to follow the input.
    m_createButton->setEnabled(canCreate());
    m_createButton->setBusy(m_creating);
}

// Discards the contents of m_area and builds them again: a spinner before the first load, a hint
// when there are no volumes, otherwise one card per volume and then the rail. The cards do not
// survive this, so anything that must outlast a redraw lives in members such as m_revealed,
// m_allSnaps and m_retentionEdit.
void StorageTab::refreshArea()
{
    // takeAt(0) removes the first item and returns null once the layout is empty, which ends the
    // loop. It also hands the item to the caller. Deleting the item does not delete its widget, so
    // the two are disposed of separately.
    while (QLayoutItem* item = m_areaLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Deletion waits for the event loop, so the old widget is hidden at once. Otherwise it
            // would stay visible over the new content until then.
            w->hide();
            // The rebuild may have been started by a click on a button inside this very widget.
            // Deleting it immediately would destroy the button while its click is still being
            // handled.
            w->deleteLater();
        }
        delete item;
    }
    // This test must come before the one for an empty list. Until the load ends the list is empty
    // too, and the user would be told there are no volumes.
    if (!m_loaded) {
        m_areaLayout->addWidget(new SFSpinner);
        return;
    }
    if (m_volumes.isEmpty()) {
        auto* empty = new QWidget;
        auto* col = new QVBoxLayout(empty);
        col->setContentsMargins(0, 24, 0, 24);
        col->setSpacing(4);
        col->addWidget(symbol(QStringLiteral("externaldrive"), 24, Theme::faint()), 0, Qt::AlignHCenter);
        col->addWidget(Label::plain(QStringLiteral("No volumes yet"), PGFont::system(13), Theme::muted(), nullptr), 0,
                       Qt::AlignHCenter);
        col->addWidget(Label::plain(QStringLiteral("Add persistent storage to keep files across deploys."),
                                    PGFont::system(11), Theme::faint(), nullptr),
                       0, Qt::AlignHCenter);
        m_areaLayout->addWidget(empty);
        return;
    }
    for (const SFVolume& v : m_volumes) {
        auto* card = new Card(std::nullopt, 14);
        card->addContent(volumeCard(v));
        m_areaLayout->addWidget(card);
    }
    // The rail goes below the cards in the same column, and only when at least one volume exists.
    m_areaLayout->addWidget(buildRail());
    // Shown now rather than on the next pass, so the page's height counts
    // them at once and the scroll area never squeezes the cards.
    for (int i = 0; i < m_areaLayout->count(); ++i)
        if (QWidget* w = m_areaLayout->itemAt(i)->widget())
            w->show();
}

// Builds the contents of one volume's card. The header and facts are there for any volume, the
// usage bar and snapshots only for an active one, and the access block whenever access is on. The
// button handlers capture v by value, because the reference may no longer be valid when the user
// clicks.
QWidget* StorageTab::volumeCard(const SFVolume& v)
{
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    // Header row.
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* title = new QVBoxLayout;
    title->setSpacing(3);
    auto* line1 = new QHBoxLayout;
    line1->setSpacing(6);
    line1->addWidget(symbol(QStringLiteral("externaldrive.fill"), 12, Theme::info()));
    line1->addWidget(Label::plain(v.name, PGFont::system(13, QFont::DemiBold), Theme::text(), nullptr));
    if (v.isActive())
        line1->addWidget(new Pill(QStringLiteral("Mounted"), Theme::ok()));
    else
        line1->addWidget(new Pill(v.status.value_or(QStringLiteral("unknown")), Theme::warn()));
    line1->addStretch(1);
    title->addLayout(line1);
    auto* line2 = new QHBoxLayout;
    line2->setSpacing(8);
    auto* mount = Label::plain(v.mountPath, PGFont::mono(11), Theme::muted(), nullptr);
    mount->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line2->addWidget(mount);
    // The owner is optional and the label is left out without it. A uid and gid of 33 read "owner
    // 33:33".
    if (v.owner)
        line2->addWidget(Label::plain(QStringLiteral("owner %1:%2").arg(v.owner->uid).arg(v.owner->gid),
                                      PGFont::mono(10), Theme::faint(), nullptr));
    line2->addStretch(1);
    title->addLayout(line2);
    head->addLayout(title, 1);
    head->addSpacing(4);

    // m_busyId names the one volume with an action in progress, so only that card locks its SFTP
    // and delete buttons. The optional is tested before it is read, since it is empty when nothing
    // runs.
    const bool busy = m_busyId && *m_busyId == v.id;
    if (v.isActive()) {
        auto* files = new PGButton(QStringLiteral("Files"), PGButton::Kind::Ghost, [this, v] { browse(v); });
        files->setSymbol(QStringLiteral("folder"));
        head->addWidget(files, 0, Qt::AlignTop);
    }
    // The handler captures no volume: this is the same remount() as in the page header. That is
    // why the button follows m_remounting and not this card's busy flag.
    auto* rm = new PGButton(QStringLiteral("Remount"), PGButton::Kind::Ghost, [this] { remount(); });
    rm->setSymbol(QStringLiteral("arrow.clockwise"));
    rm->setEnabled(!m_remounting);
    head->addWidget(rm, 0, Qt::AlignTop);
    // Switching access off goes through a confirmation, while switching it on acts directly.
    // Enabling needs an active volume, but disabling does not, so access can still be turned off
    // on a volume that is not mounted. Both buttons share an object name, so a lookup finds
    // whichever one the card has.
    if (v.accessOn()) {
        auto* off = new PGButton(QStringLiteral("Disable"), PGButton::Kind::Danger,
                                 [this, v] { ask({Ask::Kind::DisableAccess, v, std::nullopt}); });
        off->setEnabled(!busy);
        off->setObjectName(QStringLiteral("sftp"));
        head->addWidget(off, 0, Qt::AlignTop);
    } else {
        auto* on = new PGButton(QStringLiteral("Enable SFTP"), PGButton::Kind::Ghost, [this, v] { toggleAccess(v, true); });
        on->setSymbol(QStringLiteral("lock.shield"));
        on->setEnabled(!busy && v.isActive());
        on->setObjectName(QStringLiteral("sftp"));
        head->addWidget(on, 0, Qt::AlignTop);
    }
    // The click only raises the confirmation and deletes nothing by itself.
    auto* del = new SFIconButton(QStringLiteral("trash"), Theme::faint(), QStringLiteral("Delete volume"),
                                 [this, v] { ask({Ask::Kind::DeleteVolume, v, std::nullopt}); });
    del->setEnabled(!busy);
    del->setObjectName(QStringLiteral("delete"));
    head->addWidget(del, 0, Qt::AlignTop);
    col->addLayout(head);

    // Facts row.
    auto* facts = new QHBoxLayout;
    facts->setSpacing(8);
    facts->addWidget(miniKV(QStringLiteral("Size"), sfGB(v.sizeGB)), 1);
    // A volume without an estimated cost shows $0.00.
    facts->addWidget(miniKV(QStringLiteral("Cost"),
                            QString::asprintf("$%.2f", v.estimatedMonthlyCost.value_or(0)) + QStringLiteral(" / mo")),
                     1);
    auto* idCol = new QWidget;
    auto* idL = new QVBoxLayout(idCol);
    idL->setContentsMargins(0, 0, 0, 0);
    idL->setSpacing(2);
    idL->addWidget(Label::plain(QStringLiteral("Volume ID"), PGFont::system(10), Theme::faint(), nullptr));
    auto* idRow = new QHBoxLayout;
    idRow->setSpacing(4);
    // Only the first 14 characters are displayed, to keep the three columns narrow, while the copy
    // button gets the whole id. An id of 36 characters shows 14 and copies 36; a shorter one is
    // shown complete.
    idRow->addWidget(Label::plain(v.id.left(14), PGFont::mono(11.5), Theme::text(), nullptr));
    idRow->addWidget(new SFCopyButton(v.id));
    idRow->addStretch(1);
    idL->addLayout(idRow);
    facts->addWidget(idCol, 1);
    col->addLayout(facts);

    // A volume with no entry in m_usage is passed on as an empty optional, which the bar shows as
    // still measuring. Reading the map without the check would give a default value, and the bar
    // would claim a finished result.
    if (v.isActive())
        col->addWidget(usageBar(m_usage.contains(v.id) ? std::optional(m_usage.value(v.id)) : std::nullopt));
    if (v.accessOn())
        col->addWidget(accessBlock(v));
    if (v.isActive())
        col->addWidget(snapshotsBlock(v));
    return box;
}

// Places a small faint label above its value. The volume id column in volumeCard() repeats this
// layout by hand because it also needs a copy button.
QWidget* StorageTab::miniKV(const QString& label, const QString& value)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(Label::plain(label, PGFont::system(10), Theme::faint(), nullptr));
    l->addWidget(Label::plain(value, PGFont::system(12.5), Theme::text(), nullptr));
    return w;
}

// Tells two kinds of missing data apart. No usage at all means the measurement is still pending
// and shows a spinner. A usage with some figures missing counts as finished, with 0.00 GB in place
// of a missing amount and a dash for a missing percentage.
QWidget* StorageTab::usageBar(const std::optional<SFVolumeUsage>& u)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("usage"));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(5);
    l->addWidget(Label::plain(QStringLiteral("Storage usage"), PGFont::system(10), Theme::faint(), nullptr));
    // The meter gets 0 when there is no usage, no percentage, or a value that is infinite or not a
    // number, so it is always handed a finite number.
    const double pct = u && u->pct && std::isfinite(*u->pct) ? *u->pct : 0;
    l->addWidget(new Meter(pct));
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    if (!u) {
        row->addWidget(new Spinner(10));
        row->addWidget(Label::plain(QStringLiteral("measuring\u2026"), PGFont::system(10.5), Theme::faint(), nullptr));
        row->addStretch(1);
    } else {
        row->addWidget(Label::plain(QString::asprintf("%.2f GB used", u->usedGB.value_or(0)), PGFont::system(10.5),
                                    Theme::muted(), nullptr));
        row->addStretch(1);
        // The percentage is rounded to a whole number, so 42.6 reads 43%.
        row->addWidget(Label::plain(u->pct ? QString::asprintf("%.0f%%", *u->pct) : QStringLiteral("\u2014"),
                                    PGFont::system(10.5), Theme::faint(), nullptr));
        row->addStretch(1);
        row->addWidget(Label::plain(QString::asprintf("%.2f GB available", u->availableGB.value_or(0)),
                                    PGFont::system(10.5), Theme::muted(), nullptr));
    }
    l->addLayout(row);
    return w;
}

// Builds one line of the SFTP details and gives the same string to the display and to the copy
// button. The label width of 80 and the side margins of 10 match the password hint row in
// accessBlock(), so change them together to keep the lines aligned.
QWidget* StorageTab::accessRow(const QString& label, const QString& value)
{
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(10, 4, 10, 4);
    l->setSpacing(8);
    auto* k = Label::plain(label, PGFont::system(11), Theme::faint(), nullptr);
    k->setFixedWidth(80);
    l->addWidget(k);
    l->addWidget(monoValue(value, 11.5, Theme::text()), 1);
    l->addWidget(new SFCopyButton(value));
    return w;
}

// Shows the connection details, the password or a hint in its place, and the ready-made command if
// there is one.
QWidget* StorageTab::accessBlock(const SFVolume& v)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("access"));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(
        Label::plain(QStringLiteral("SFTP Access"), PGFont::system(12, QFont::DemiBold), Theme::text(), nullptr));
    head->addWidget(new Pill(QStringLiteral("Enabled"), Theme::ok()));
    head->addStretch(1);
    col->addLayout(head);

    // Reads the optional without a check, so this method may be called only for a volume whose
    // access is set. volumeCard() calls it only after accessOn().
    const auto& a = *v.access;
    auto* details = new InsetBox;
    auto* dl = new QVBoxLayout(details);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->setSpacing(0);
    // A missing host, port or username leaves an empty value but keeps its row, so the block has
    // the same lines each time.
    dl->addWidget(accessRow(QStringLiteral("Host"), a.host.value_or(QString())));
    dl->addWidget(accessRow(QStringLiteral("Port"), a.port ? QString::number(*a.port) : QString()));
    dl->addWidget(accessRow(QStringLiteral("Username"), a.username.value_or(QString())));
    // The password comes from m_passwords, keyed by volume id, and not from the access details.
    // When the tab holds none for this volume, the user gets the hint that enabling access again
    // provides a new one.
    const bool hasPassword = m_passwords.contains(v.id);
    if (hasPassword) {
        auto* reveal = new SFRevealRow(QStringLiteral("Password"), m_passwords.value(v.id));
        reveal->setObjectName(QStringLiteral("password"));
        // Redrawing the card (usage arriving, another volume's action) keeps
        // the row as the user left it.
        reveal->setShown(m_revealed.contains(v.id));
        // The handler runs after this method has returned, so it keeps its own copy of the id
        // instead of relying on the reference v.
        const QString id = v.id;
        // Records the row's state after the click, so the next redraw can restore it through
        // setShown() above. This depends on the row having toggled itself before this handler
        // runs. Qt calls slots in the order they were connected, so this connection must stay
        // behind the row's own.
        connect(reveal->revealButton(), &QAbstractButton::clicked, this, [this, id, reveal] {
            if (reveal->isShown())
                m_revealed.insert(id);
            else
                m_revealed.remove(id);
        });
        dl->addWidget(reveal);
    } else {
        auto* row = new QWidget;
        auto* rl = new QHBoxLayout(row);
        rl->setContentsMargins(10, 6, 10, 6);
        auto* k = Label::plain(QStringLiteral("Password"), PGFont::system(11), Theme::faint(), nullptr);
        k->setFixedWidth(80);
        rl->addWidget(k);
        rl->addStretch(1);
        auto* hint = Label::plain(QStringLiteral("re-enable to reveal a new one"), PGFont::system(11), Theme::faint(),
                                  nullptr);
        // The label's font cannot be changed in place: a copy is altered and then set again.
        QFont f = hint->font();
        f.setItalic(true);
        hint->setFont(f);
        rl->addWidget(hint);
        dl->addWidget(row);
    }
    col->addWidget(details);
    if (hasPassword)
        col->addWidget(Label::plain(QStringLiteral("Save this password now \u2014 it is shown only once."),
                                    PGFont::system(10.5), Theme::warn(), nullptr));

    // When no command can be formed from the access details the box is left out entirely.
    // Otherwise the line may be shortened on screen, but the copy button carries all of it.
    if (const auto command = accessCommand(v.access)) {
        auto* cmd = new InsetBox;
        cmd->setObjectName(QStringLiteral("command"));
        auto* cl = new QHBoxLayout(cmd);
        cl->setContentsMargins(10, 5, 10, 5);
        cl->setSpacing(6);
        cl->addWidget(Label::plain(QStringLiteral(">"), PGFont::mono(11), Theme::faint(), nullptr));
        cl->addWidget(monoValue(*command, 11, Theme::text()), 1);
        cl->addWidget(new SFCopyButton(*command));
        col->addWidget(cmd);
    }
    return w;
}

// Builds the cards that follow the volumes: health, tips, retention and pricing. It runs again
// with each refreshArea(), so the retention card switches between reading and editing simply by
// being rebuilt.
QWidget* StorageTab::buildRail()
{
    auto* rail = new QWidget;
    auto* col = new QVBoxLayout(rail);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    auto* health = new Card(std::nullopt, 14);
    health->addContent(new SFHead(QStringLiteral("waveform.path.ecg"), QStringLiteral("Storage health"), std::nullopt, Theme::ok()));
    health->addContent(Label::plain(QStringLiteral("All systems operational"), PGFont::system(12.5, QFont::Medium),
                                    Theme::ok(), nullptr));
    health->addContent(Label::plain(QStringLiteral("Your storage is healthy and performing well."), PGFont::system(11),
                                    Theme::muted(), nullptr));
    col->addWidget(health);

    auto* tips = new Card(std::nullopt, 14);
    tips->addContent(new SFHead(QStringLiteral("lightbulb"), QStringLiteral("Access tips"), std::nullopt, Theme::warn()));
    // The tips are plain ASCII literals, which is why fromLatin1 converts them exactly. Text with
    // other characters would need a different conversion.
    for (const char* tip : {"Use SFTP for secure file transfers", "Avoid concurrent write operations",
                            "Large files may take time to appear", "Changes sync in near real-time"}) {
        auto* row = new QWidget;
        auto* rl = new QHBoxLayout(row);
        rl->setContentsMargins(0, 0, 0, 0);
        rl->setSpacing(6);
        rl->addWidget(symbol(QStringLiteral("checkmark"), 10, Theme::ok()), 0, Qt::AlignTop);
        rl->addWidget(Label::plain(QString::fromLatin1(tip), PGFont::system(11), Theme::muted(), nullptr), 1);
        tips->addContent(row);
    }
    col->addWidget(tips);

    // The retention card covers one volume only, the one primary() picks. If there is none, the
    // card is skipped and the pricing card moves up.
    if (const auto p = primary())
        col->addWidget(retentionCard(*p));

    auto* pricing = new Card(std::nullopt, 14);
    pricing->addContent(new SFHead(QStringLiteral("dollarsign.circle"), QStringLiteral("Pricing"), std::nullopt, Theme::ok()));
    pricing->addContent(Label::plain(priceText() + QStringLiteral(" / GB / month"), PGFont::system(13, QFont::Bold),
                                     Theme::text(), nullptr));
    auto* note = Label::plain(QStringLiteral("Billed monthly for allocated storage. Snapshots billed by actual size."),
                              PGFont::system(11), Theme::muted(), nullptr);
    note->setWordWrap(true);
    pricing->addContent(note);
    col->addWidget(pricing);
    return rail;
}

// Builds the snapshot section of a volume's card: the daily switch, the button for an immediate
// snapshot, and the list, shortened unless the user has expanded it.
QWidget* StorageTab::snapshotsBlock(const SFVolume& v)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("snapshots"));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(new SFDivider);

    const bool daily = v.isDaily();
    // Snapshot work has its own marker, separate from m_busyId, so a running snapshot does not
    // lock the volume's SFTP and delete buttons. Like the other marker it names one volume, and
    // other cards stay usable.
    const bool busy = m_snapBusy && *m_snapBusy == v.id;
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(
        Label::plain(QStringLiteral("Snapshots"), PGFont::system(12, QFont::DemiBold), Theme::text(), nullptr));
    head->addWidget(new Pill(daily ? QStringLiteral("On schedule") : QStringLiteral("Manual"), daily ? Theme::ok() : Theme::muted()));
    head->addStretch(1);
    // The switch passes its new position on, so setDaily() receives the state the user wants and
    // not a request to flip the old one.
    auto* sw = new SFSwitch(daily, [this, v](bool on) { setDaily(v, on); });
    sw->setToolTip(plainTip(QStringLiteral("Daily automatic snapshots")));
    sw->setAccessibleName(QStringLiteral("Daily automatic snapshots"));
    sw->setObjectName(QStringLiteral("daily"));
    head->addWidget(sw);
    head->addWidget(Label::plain(QStringLiteral("daily"), PGFont::system(10.5), Theme::muted(), nullptr));
    auto* now = new PGButton(QStringLiteral("Snapshot now"), PGButton::Kind::Ghost, [this, v] { snapshotNow(v); });
    now->setSymbol(QStringLiteral("camera"));
    now->setBusy(busy);
    now->setEnabled(!busy);
    now->setObjectName(QStringLiteral("snapshotNow"));
    head->addWidget(now);
    col->addLayout(head);

    // value() gives an empty list for a volume with no entry and does not insert one, as the index
    // operator would.
    const QList<SFSnapshot> list = m_snaps.value(v.id);
    if (list.isEmpty()) {
        col->addWidget(Label::plain(QStringLiteral("No snapshots yet."), PGFont::system(11), Theme::faint(), nullptr));
    } else {
        // The whole list is used if the user expanded this volume or if it fits within the limit
        // anyway. Were the limit 5, a list of 8 would show 5 rows and a "+3 more" button, and a
        // list of 4 would show all its rows and no button.
        const bool all = m_allSnaps.contains(v.id) || list.size() <= snapshotsShown;
        const qsizetype shown = all ? list.size() : snapshotsShown;
        auto* panel = new InsetBox;
        panel->setObjectName(QStringLiteral("snapshotList"));
        auto* pl = new QVBoxLayout(panel);
        pl->setContentsMargins(0, 0, 0, 0);
        pl->setSpacing(0);
        for (qsizetype i = 0; i < shown; ++i) {
            pl->addWidget(snapshotRow(v, list.at(i)));
            // Dividers go between rows only, so three rows get two and the last row ends at the
            // edge of the box.
            if (i + 1 < shown)
                pl->addWidget(new SFDivider);
        }
        col->addWidget(panel);
        // The test uses the length of the list, not the flag above, so the button remains after
        // expanding and then offers the way back.
        if (list.size() > snapshotsShown) {
            const QString title = m_allSnaps.contains(v.id) ? QStringLiteral("Show fewer")
                                                            : QStringLiteral("+%1 more").arg(list.size() - snapshotsShown);
            auto* more = new PGButton(title, PGButton::Kind::Quiet, [this, id = v.id] { toggleAllSnaps(id); });
            more->setObjectName(QStringLiteral("moreSnapshots"));
            col->addWidget(more);
        }
    }
    auto* caption = Label::plain(
        QStringLiteral("Read-only snapshots don't disrupt the app. Restore restarts the container. DB volumes: "
                       "prefer a managed-DB backup (hot snapshots aren't crash-consistent)."),
        PGFont::system(10), Theme::faint(), nullptr);
    caption->setWordWrap(true);
    col->addWidget(caption);
    return w;
}

// Builds one snapshot's line. Only "completed" and "failed" are recognised; any other status,
// including a missing one, counts as still running and shows a spinner. The status also decides
// which actions are offered at the end of the row.
QWidget* StorageTab::snapshotRow(const SFVolume& v, const SFSnapshot& s)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("snapshotRow"));
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);
    const QString status = s.status.value_or(QString());
    const bool done = status == QLatin1String("completed");
    const bool failed = status == QLatin1String("failed");
    if (done)
        row->addWidget(symbol(QStringLiteral("checkmark.circle.fill"), 11, Theme::ok()));
    else if (failed)
        row->addWidget(symbol(QStringLiteral("xmark.circle.fill"), 11, Theme::bad()));
    else
        row->addWidget(new Spinner(11));
    auto* trigger
        = Label::plain(s.trigger.value_or(QString()).toLower(), PGFont::system(10.5), Theme::muted(), nullptr);
    // A fixed width makes the time stamps line up from row to row, whatever the length of the
    // trigger word.
    trigger->setFixedWidth(56);
    row->addWidget(trigger);
    row->addWidget(Label::plain(Fmt::stamp(s.createdAt), PGFont::system(11), Theme::muted(), nullptr));
    // The error text takes the stretchable space in the middle, is cut at its end and appears in
    // full in the tooltip. A failed snapshot without an error goes to the other branch, where an
    // empty stretch fills the same space. Either way the size and buttons stay at the right edge.
    if (failed && s.error) {
        auto* err = new ElideLabel(Qt::ElideRight);
        err->setBaseFont(PGFont::system(10));
        err->setFullText(*s.error);
        Theme::setTextColor(err, Theme::bad());
        err->setToolTip(plainTip(*s.error));
        row->addWidget(err, 1);
    } else {
        row->addStretch(1);
    }
    // The size is shown only for a completed snapshot. Any other row gets a dash, even if a size
    // is present.
    row->addWidget(Label::plain(done ? Fmt::bytes(s.sizeBytes) : QStringLiteral("\u2014"), PGFont::system(11),
                                Theme::text(), nullptr));
    const bool busy = m_snapBusy && *m_snapBusy == v.id;
    // Only a completed snapshot can be restored or downloaded. Restoring asks first and is locked
    // while the volume has snapshot work running, whereas a download starts directly and stays
    // available during that work.
    if (done) {
        auto* restoreButton = new SFIconButton(QStringLiteral("arrow.counterclockwise"), Theme::muted(), QStringLiteral("Restore"),
                                               [this, v, s] { ask({Ask::Kind::Restore, v, s}); });
        restoreButton->setEnabled(!busy);
        row->addWidget(restoreButton);
        row->addWidget(new SFIconButton(QStringLiteral("arrow.down.circle"), Theme::muted(), QStringLiteral("Download"),
                                        [this, v, s] { downloadSnapshot(v, s); }));
    }
    // Deletion is offered in each state, so failed snapshots can be removed too, and it passes
    // through the confirmation.
    row->addWidget(new SFIconButton(QStringLiteral("trash"), Theme::faint(), QStringLiteral("Delete"),
                                    [this, v, s] { ask({Ask::Kind::DeleteSnapshot, v, s}); }));
    return w;
}

// Shows the snapshot schedule of one volume in one of two modes. An empty m_retentionEdit means
// reading; a value means the editor is open and holds the draft in days. Because the draft lives
// in the tab, it survives a rebuild of this card.
QWidget* StorageTab::retentionCard(const SFVolume& v)
{
    // A volume without a stored retention is treated as 7 days, both in the display and as the
    // starting value of the editor.
    const qint64 days = v.snapshotRetention.value_or(7);
    auto* card = new Card(std::nullopt, 14);
    card->setObjectName(QStringLiteral("retention"));
    card->addContent(new SFHead(QStringLiteral("clock"), QStringLiteral("Snapshot retention"), std::nullopt, Theme::info()));
    // Places a label at the left and a value widget at the right. The layout makes the value a
    // child of the row, so the caller hands over a new widget and does not delete it.
    auto line = [](const QString& label, QWidget* value) {
        auto* w = new QWidget;
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(6);
        l->addWidget(Label::plain(label, PGFont::system(11.5), Theme::faint(), nullptr));
        l->addStretch(1);
        l->addWidget(value);
        return w;
    };
    card->addContent(line(QStringLiteral("Frequency"),
                          Label::plain(v.isDaily() ? QStringLiteral("Daily") : QStringLiteral("Manual"),
                                       PGFont::system(11.5), Theme::text(), nullptr)));
    if (!m_retentionEdit) {
        card->addContent(line(QStringLiteral("Retention"),
                              Label::plain(QString::number(days) + QStringLiteral(" days"), PGFont::system(11.5),
                                           Theme::text(), nullptr)));
    } else {
        auto* edit = new QWidget;
        auto* el = new QHBoxLayout(edit);
        el->setContentsMargins(0, 0, 0, 0);
        el->setSpacing(4);
        // Starts from the draft and not from the stored days, so a redraw during editing brings
        // back the last committed number.
        auto* input = new SFIntInput(*m_retentionEdit, 1, 90);
        input->setFixedWidth(60);
        input->setObjectName(QStringLiteral("retentionInput"));
        // The field commits again when a rebuild takes its focus away: only
        // an open editor takes the value.
        connect(input, &SFIntInput::committed, this, [this](qint64 d) {
            // Without this test a late commit after Cancel would fill the optional again, and the
            // next redraw would reopen the editor. The clamp keeps the draft within 1 to 90, so 0
            // becomes 1 and 120 becomes 90.
            if (m_retentionEdit)
                m_retentionEdit = std::clamp<qint64>(d, 1, 90);
        });
        el->addWidget(input);
        el->addWidget(new SFIconButton(QStringLiteral("checkmark"), Theme::ok(), QStringLiteral("Save"), [this, v, input] {
            // Reads the text directly, because the latest typing may not have been committed yet.
            // If the text cannot be parsed, the last draft is used, and 7 if even that is gone.
            // The result is stored as the draft before saving, so a redraw meanwhile shows the
            // number being saved.
            const qint64 d = SFIntInput::parse(input->text(), 1, 90).value_or(m_retentionEdit.value_or(7));
            m_retentionEdit = d;
            saveRetention(v, d);
        }));
        el->addWidget(new SFIconButton(QStringLiteral("xmark"), Theme::muted(), QStringLiteral("Cancel"),
                                       [this] { setRetentionEdit(std::nullopt); }));
        card->addContent(line(QStringLiteral("Retention"), edit));
    }
    // The current time comes from Timers and is passed in, so the label depends on that clock and
    // on the volume. It is worked out when the card is built and changes only with the next
    // rebuild.
    card->addContent(line(
        QStringLiteral("Next snapshot"),
        Label::plain(nextSnapshotLabel(v, Timers::current()->now()), PGFont::system(11.5), Theme::text(), nullptr)));
    // Offered only in reading mode, since the editor has its own save and cancel buttons. The
    // click opens the editor with the number of days shown at that moment.
    if (!m_retentionEdit) {
        auto* manage = new PGButton(QStringLiteral("Manage retention"), PGButton::Kind::Ghost, [this, days] { setRetentionEdit(days); });
        manage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        card->addContent(manage);
    }
    return card;
}
