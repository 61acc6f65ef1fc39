// The layout of the database Settings tab and how it follows the form.
#include "user/tabs/dbsettings/DbSettingsTab.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGSelect.h"
#include "kit/feedback/Spinner.h"
#include "kit/feedback/StatusLine.h"
#include "kit/frames/Divider.h"
#include "kit/frames/RoundedFrame.h"
#include "kit/frames/TabScroll.h"
#include "kit/panel/SBTextButton.h"
#include "kit/controls/PGField.h"
#include "user/tabs/database/DBBox.h"
#include "user/tabs/database/DBHeader.h"
#include "user/tabs/database/DBInput.h"
#include "user/tabs/database/DBRule.h"
#include "user/tabs/database/DBSwitch.h"
#include "user/tabs/dbsettings/DBMigrateSheet.h"
#include "user/tabs/dbsettings/DBPlaceIcon.h"
#include "user/tabs/dbsettings/DBResourcesCard.h"
#include "user/tabs/dbsettings/DBRichText.h"
#include "user/tabs/dbsettings/DBTintButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A rounded box of one fill and one border line.
class TintBox : public RoundedFrame {
public:
    TintBox(const QColor& fill, const QColor& stroke, qreal radius, QWidget* parent = nullptr) : RoundedFrame(radius, fill, stroke, parent) {}
};

// A title over a line of explanation, 2 px apart.
QVBoxLayout* titled(const QString& title, const QString& sub, QWidget* parent)
{
    auto* v = new QVBoxLayout;
    v->setSpacing(2);
    v->addWidget(Label::plain(title, PGFont::system(12, QFont::Medium), Theme::text(), parent));
    v->addWidget(Label::wrapped(sub, PGFont::system(11), Theme::faint(), parent));
    return v;
}

// Wraps inner in a plain widget that adds the same margin on all four sides. The layout makes
// inner a child of the wrapper, so the two are deleted together; the wrapper itself has no parent
// and must be added to one by the caller.
QWidget* padded(QWidget* inner, int margin)
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(margin, margin, margin, margin);
    v->setSpacing(0);
    v->addWidget(inner);
    return w;
}

} // namespace

// Creates the widgets that refresh() writes to, so it has to run once before the first refresh().
// Two come later: the workspace picker from refreshTargets() and the migration sheet from
// refreshSheet(). The order of the calls is the order on the page: resources, the box of three
// sections divided by rules, then the danger zone.
void DbSettingsTab::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new TabScroll(this);
    outer->addWidget(m_scroll);

    m_resources = new DBResourcesCard(session(), ctx.ref.path(), m_scroll->page());
    m_scroll->addWidget(m_resources);

    auto* box = new DBBox(m_scroll->page());
    box->addWidget(padded(buildGeneral(), 14));
    box->addWidget(new DBRule(false));
    box->addWidget(padded(buildLocation(), 14));
    box->addWidget(new DBRule(false));
    box->addWidget(padded(buildWorkspace(), 14));
    m_scroll->addWidget(box);

    m_scroll->addWidget(buildDanger());
}

// ---- general -------------------------------------------------------------------

QWidget* DbSettingsTab::buildGeneral()
{
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addWidget(new DBHeader(QStringLiteral("General Settings"), Theme::faint(), w));

    auto* nameBlock = new QVBoxLayout;
    nameBlock->setSpacing(5);
    nameBlock->addWidget(Label::plain(QStringLiteral("Database Name"), PGFont::system(11), Theme::muted(), w));
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    m_nameField = new DBInput(false, QString(), w);
    m_nameField->setAccessibleName(QStringLiteral("Database Name"));
    // textEdited reports the user's edits and not setText(), so refresh() can write the field
    // without setName() being called in return. With textChanged, each such write would be
    // reported as an edit.
    connect(m_nameField, &QLineEdit::textEdited, this, [this](const QString& t) { setName(t); });
    connect(m_nameField, &QLineEdit::returnPressed, this, [this] { rename(); });
    nameRow->addWidget(m_nameField, 1);
    m_saveName = new PGButton(QStringLiteral("Save"), PGButton::Kind::Ghost, w);
    connect(m_saveName, &QAbstractButton::clicked, this, [this] { rename(); });
    nameRow->addWidget(m_saveName);
    nameBlock->addLayout(nameRow);
    col->addLayout(nameBlock);

    auto* typeBlock = new QVBoxLayout;
    typeBlock->setSpacing(5);
    typeBlock->addWidget(
        Label::plain(QStringLiteral("Database Type & Version"), PGFont::system(11), Theme::muted(), w));
    auto* typeBox = new TintBox(Theme::alpha(Theme::raised(), 0.5), Theme::border(), 6, w);
    typeBox->setMinimumHeight(28);
    auto* th = new QHBoxLayout(typeBox);
    th->setContentsMargins(8, 0, 8, 0);
    m_type = Label::plain(QString(), PGFont::system(12), Theme::faint(), typeBox);
    th->addWidget(m_type, 1);
    typeBlock->addWidget(typeBox);
    col->addLayout(typeBlock);

    auto* privateBox = new TintBox(Theme::alpha(Theme::canvas(), 0.4), Theme::border(), 8, w);
    auto* ph = new QHBoxLayout(privateBox);
    ph->setContentsMargins(10, 10, 10, 10);
    ph->setSpacing(12);
    auto* pv = new QVBoxLayout;
    pv->setSpacing(3);
    pv->addWidget(Label::plain(QStringLiteral("Private-only access"), PGFont::system(12, QFont::Medium), Theme::text(),
                               privateBox));
    m_privateNote = DBRichText::label(QString(), PGFont::system(11), Theme::faint());
    pv->addWidget(m_privateNote);
    ph->addLayout(pv, 1);
    ph->addSpacing(8);
    m_privateSpin = new Spinner(12, privateBox);
    ph->addWidget(m_privateSpin, 0, Qt::AlignTop);
    m_private = new DBSwitch(false, true, [this] { confirmPrivate(); }, privateBox);
    m_private->setAccessibleName(QStringLiteral("Private-only access"));
    ph->addWidget(m_private, 0, Qt::AlignTop);
    col->addWidget(privateBox);

    m_general = new StatusLine(w);
    col->addWidget(m_general);
    return w;
}

// ---- location ------------------------------------------------------------------

QWidget* DbSettingsTab::buildLocation()
{
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(new DBHeader(QStringLiteral("Location"), Theme::faint(), w));

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    m_place = new DBPlaceIcon(34, 7, 16, 14, false, w);
    row->addWidget(m_place, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_locationName = Label::plain(QString(), PGFont::system(12, QFont::Medium), Theme::text(), w);
    texts->addWidget(m_locationName);
    texts->addWidget(Label::plain(QStringLiteral("Current location"), PGFont::system(11), Theme::faint(), w));
    row->addLayout(texts, 1);
    m_migrate = new PGButton(QStringLiteral("Migrate"), PGButton::Kind::Ghost, w);
    // Creates no sheet by itself: DBMigrateSheet is made in refreshSheet() once f.migrateOpen is
    // set.
    connect(m_migrate, &QAbstractButton::clicked, this, [this] { openMigrate(); });
    row->addWidget(m_migrate, 0, Qt::AlignVCenter);
    col->addLayout(row);

    col->addWidget(Label::wrapped(
        QStringLiteral("Move this database to a different server location. Data will be transferred automatically."),
        PGFont::system(11), Theme::faint(), w));
    m_locationLine = new StatusLine(w);
    col->addWidget(m_locationLine);
    return w;
}

// ---- workspace -----------------------------------------------------------------

QWidget* DbSettingsTab::buildWorkspace()
{
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(new DBHeader(QStringLiteral("Workspace"), Theme::muted(), w));

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addLayout(titled(QStringLiteral("Move to another workspace"),
                          QStringLiteral("The domain, container, volumes and history come with it. Nothing restarts."), w),
                   1);
    // Trades places with m_pickerRow: refresh() shows one and hides the other by f.transferOpen.
    m_moveOpen = new GhostButton(QStringLiteral("Move"), w);
    connect(m_moveOpen, &QAbstractButton::clicked, this, [this] { openTransfer(); });
    row->addWidget(m_moveOpen, 0, Qt::AlignTop);
    col->addLayout(row);

    // A widget rather than a bare layout, so that refresh() can hide the picker, Move and Cancel
    // with one setVisible(). refreshTargets() casts this widget's layout to QHBoxLayout without a
    // check, so the layout type here and the cast there have to change together.
    m_pickerRow = new QWidget(w);
    auto* ph = new QHBoxLayout(m_pickerRow);
    ph->setContentsMargins(0, 0, 0, 0);
    ph->setSpacing(8);
    // The picker is made by refreshTargets(), first in this row.
    m_moveGo = new PGButton(QStringLiteral("Move"), PGButton::Kind::Ghost, m_pickerRow);
    connect(m_moveGo, &QAbstractButton::clicked, this, [this] { runTransfer(); });
    ph->addWidget(m_moveGo, 0, Qt::AlignVCenter);
    auto* cancel = new SBTextButton(QStringLiteral("Cancel"), m_pickerRow);
    connect(cancel, &QAbstractButton::clicked, this, [this] { cancelTransfer(); });
    ph->addWidget(cancel, 0, Qt::AlignVCenter);
    col->addWidget(m_pickerRow);

    // Sits outside m_pickerRow, so f.transferError can still be read when the picker row is
    // hidden.
    m_transferLine = new StatusLine(w);
    col->addWidget(m_transferLine);
    return w;
}

// ---- danger zone ---------------------------------------------------------------

QWidget* DbSettingsTab::buildDanger()
{
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 8, 0, 0);
    col->setSpacing(8);
    col->addWidget(new DBHeader(QStringLiteral("Danger Zone"), Theme::bad(), w));

    auto* box = new TintBox(Theme::alpha(Theme::bad(), 0.04), Theme::alpha(Theme::bad(), 0.25), 8, w);
    auto* bv = new QVBoxLayout(box);
    bv->setContentsMargins(14, 14, 14, 14);
    bv->setSpacing(12);

    auto* restartRow = new QHBoxLayout;
    restartRow->setSpacing(8);
    restartRow->addLayout(
        titled(QStringLiteral("Restart Database"), QStringLiteral("Restart the database container"), box), 1);
    m_restartSpin = new Spinner(12, box);
    restartRow->addWidget(m_restartSpin, 0, Qt::AlignVCenter);
    m_restart = new PGButton(QStringLiteral("Restart"), PGButton::Kind::Ghost, box);
    connect(m_restart, &QAbstractButton::clicked, this, [this] { askRestart(); });
    restartRow->addWidget(m_restart, 0, Qt::AlignVCenter);
    bv->addLayout(restartRow);

    bv->addWidget(new Divider(Theme::alpha(Theme::bad(), 0.15), box));

    auto* deleteRow = new QHBoxLayout;
    deleteRow->setSpacing(8);
    deleteRow->addLayout(
        titled(QStringLiteral("Delete Database"), QStringLiteral("Permanently delete this database and all data."), box),
        1);
    m_delete = new DBTintButton(QStringLiteral("Delete"), box);
    connect(m_delete, &QAbstractButton::clicked, this, [this] { openDelete(); });
    deleteRow->addWidget(m_delete, 0, Qt::AlignVCenter);
    bv->addLayout(deleteRow);

    // The panel is made without a parent, and adding it to bv makes it a child of box. It stands
    // in for the Delete button: refresh() shows the one or the other by f.deleteOpen.
    m_deletePanel = buildDeletePanel();
    bv->addWidget(m_deletePanel);

    m_dangerLine = new StatusLine(box);
    bv->addWidget(m_dangerLine);
    col->addWidget(box);
    return w;
}

// Builds the panel where a code has to be typed before Confirm Delete turns on. The typed text
// goes out through setDeleteInput(), and refresh() asks f.deleteMatches() for the verdict, so no
// comparison is made here. The instruction is empty until refresh() writes the code into it.
QWidget* DbSettingsTab::buildDeletePanel()
{
    auto* panel = new TintBox(Theme::alpha(Theme::bad(), 0.04), Theme::alpha(Theme::bad(), 0.35), 8);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(10, 10, 10, 10);
    v->setSpacing(10);
    m_deleteInstruction = DBRichText::label(QString(), PGFont::system(11), Theme::muted());
    v->addWidget(m_deleteInstruction);
    m_deleteField = new DBInput(true, QStringLiteral("Type confirmation code..."), panel);
    // The field of a deletion wears the bad colour's border.
    const QColor edge = Theme::alpha(Theme::bad(), 0.35);
    PGField::frame(m_deleteField, DBInput::fill(), edge, 6, 7);
    connect(m_deleteField, &QLineEdit::textEdited, this, [this](const QString& t) { setDeleteInput(t); });
    connect(m_deleteField, &QLineEdit::returnPressed, this, [this] { deleteDatabase(); });
    v->addWidget(m_deleteField);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* cancel = new GhostButton(QStringLiteral("Cancel"), panel);
    cancel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(cancel, &QAbstractButton::clicked, this, [this] { cancelDelete(); });
    row->addWidget(cancel, 1);
    m_confirmDelete = new DBTintButton(QStringLiteral("Confirm Delete"), panel);
    m_confirmDelete->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_confirmDelete, &QAbstractButton::clicked, this, [this] { deleteDatabase(); });
    row->addWidget(m_confirmDelete, 1);
    v->addLayout(row);
    return panel;
}

// ---- following the form --------------------------------------------------------

QString DbSettingsTab::typeText() const { return m_type->text(); }
QString DbSettingsTab::locationText() const { return m_locationName->text(); }
QString DbSettingsTab::deleteInstruction() const { return m_deleteInstruction->text(); }

// Copies the form's state onto the widgets, section by section, and can be repeated freely after
// build(). The two text fields are written only when their text differs: setText() moves the
// cursor to the end and drops the selection and undo history, so an unconditional write would
// throw the cursor out of the middle of a name while the user is typing there.
void DbSettingsTab::refresh()
{
    const std::optional<DBDetail::D> d = db();

    // General.
    if (m_nameField->text() != f.name)
        m_nameField->setText(f.name);
    m_saveName->setText(f.nameBusy ? QStringLiteral("Saving…") : QStringLiteral("Save"));
    m_saveName->setEnabled(f.canRename(d, ctx.node));
    m_type->setText(DBSettingsForm::typeLine(d, ctx.node));
    const QFont mono = PGFont::mono(11);
    m_privateNote->setText(
        DBRichText::plain(QStringLiteral("Drop the public listener and reach this database only over the project's "
                                         "private network via "))
        + DBRichText::span(ctx.node.slug() + QStringLiteral(".internal"), Theme::muted(), mono)
        + DBRichText::plain(QStringLiteral(". Requires project private networking.")));
    m_privateSpin->setVisible(f.privateBusy);
    // With no value in privateOnly, value_or(false) shows the switch off and the next line
    // disables it, so an unset state can't be toggled. A value of true with privateBusy set gives
    // on, disabled and a visible spinner.
    m_private->setOn(f.privateOnly.value_or(false));
    m_private->setDisabled(f.privateBusy || !f.privateOnly);
    m_general->setStatus(f.generalError, f.generalDone);

    // Location.
    m_place->setCountry(DBSettingsForm::locationCountry(d, ctx.node));
    m_locationName->setText(DBSettingsForm::locationName(d));
    m_migrate->setText(f.migrateLabel(d, ctx.node));
    m_migrate->setEnabled(f.canMigrate(d, ctx.node));
    m_locationLine->setStatus(f.locationError, std::nullopt);
    // Needed even when f.migrateOpen is false, since that is the path that takes an open sheet
    // down.
    refreshSheet();

    // Workspace.
    m_moveOpen->setVisible(!f.transferOpen);
    m_pickerRow->setVisible(f.transferOpen);
    refreshTargets();
    m_moveGo->setText(f.transferBusy ? QStringLiteral("Moving…") : QStringLiteral("Move"));
    // The picker's first entry has an empty value, so a transferTarget left at that entry keeps
    // Move off. A slug such as acme turns it on until f.transferBusy is set.
    m_moveGo->setEnabled(!f.transferTarget.isEmpty() && !f.transferBusy);
    m_transferLine->setStatus(f.transferError, std::nullopt);

    // Danger zone.
    m_restartSpin->setVisible(f.restartBusy);
    m_restart->setEnabled(!f.restartBusy);
    m_delete->setVisible(!f.deleteOpen);
    m_deletePanel->setVisible(f.deleteOpen);
    // Composed anew on each refresh, so it follows f.deleteCode: with the code K7Q2 the line reads
    // "To confirm deletion, type K7Q2 below:".
    m_deleteInstruction->setText(
        DBRichText::plain(QStringLiteral("To confirm deletion, type "))
        + DBRichText::span(f.deleteCode, Theme::bad(), PGFont::mono(11, QFont::Bold))
        + DBRichText::plain(QStringLiteral(" below:")));
    if (m_deleteField->text() != f.deleteInput)
        m_deleteField->setText(f.deleteInput);
    // Colour follows the match alone, while enabling also needs f.deleteBusy to be false. With a
    // matching code and a deletion under way the button keeps its full colour and reads Deleting…,
    // but can't be pressed.
    const bool matches = f.deleteMatches();
    m_confirmDelete->setText(f.deleteBusy ? QStringLiteral("Deleting…") : QStringLiteral("Confirm Delete"));
    if (matches)
        m_confirmDelete->setColors(Theme::white(), Theme::bad(), Theme::bad());
    else
        m_confirmDelete->setColors(Theme::alpha(Theme::bad(), 0.5), Theme::alpha(Theme::bad(), 0.10),
                                   Theme::alpha(Theme::bad(), 0.25));
    m_confirmDelete->setEnabled(matches && !f.deleteBusy);
    m_dangerLine->setStatus(f.dangerError, f.dangerDone);
}

// The options go in through PGSelect's constructor, so a new list is given by making a new widget.
// Doing that at each refresh() would replace a picker the user may be working with; while the
// options stay the same, only the chosen value is set.
void DbSettingsTab::refreshTargets()
{
    // The picker is made again only when its options have changed.
    QString key;
    // Joins each workspace's slug and name into one string to compare, with one separator inside
    // the pair and another after it, so that "ab" with "c" and "a" with "bc" give different keys.
    // A renamed or reordered workspace changes the key too.
    for (const Workspace& w : f.transferOptions)
        key += w.slug + QLatin1Char('\x1f') + w.name + QLatin1Char('\x1e');
    // The null test covers the first run, when there is no picker yet whatever the key says. An
    // empty list still gives a picker, holding just the placeholder.
    if (!m_target || key != m_targetsKey) {
        m_targetsKey = key;
        QList<PGSelect::Option> options{{QString(), QStringLiteral("Choose a workspace…")}};
        for (const Workspace& w : f.transferOptions)
            options.append({w.slug, w.name});
        auto* picker = new PGSelect(options, f.transferTarget, std::nullopt, m_pickerRow);
        picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        picker->setAccessibleName(QStringLiteral("Target workspace"));
        connect(picker, &PGSelect::picked, this, [this](const QVariant& v) { setTransferTarget(v.toString()); });
        auto* row = static_cast<QHBoxLayout*>(m_pickerRow->layout());
        // The old picker may be the sender of the signal that led here, so its deletion is left to
        // the event loop. Taking it out of the row and hiding it first keeps it from showing
        // beside the new one until then.
        if (m_target) {
            row->removeWidget(m_target);
            m_target->hide();
            m_target->deleteLater();
        }
        // Position 0 puts the picker ahead of Move and Cancel, which buildWorkspace() has already
        // added; the stretch of 1 gives it the spare width.
        row->insertWidget(0, picker, 1);
        m_target = picker;
    }
    m_target->setValue(f.transferTarget);
}

// Makes the sheet follow f.migrateOpen: created on the first refresh with it set, updated on later
// ones, removed once it is unset. A null m_sheet stands for no sheet, and the tests below depend
// on that.
void DbSettingsTab::refreshSheet()
{
    if (!f.migrateOpen) {
        if (m_sheet) {
            m_sheet->hide();
            // The sheet itself calls closeMigrate(), so its code may still be running when this is
            // reached; deleteLater() waits for the event loop. Clearing the pointer makes the next
            // opening build a new sheet.
            m_sheet->deleteLater();
            m_sheet = nullptr;
        }
        return;
    }
    // Read before m_sheet is assigned, because afterwards the pointer no longer tells a new sheet
    // from a kept one.
    const bool fresh = !m_sheet;
    if (fresh) {
        m_sheet = new DBMigrateSheet({[this](const QString& key) { pickTarget(key); }, [this] { startMigration(); },
                                      [this] { closeMigrate(); }},
                                     this);
    }
    // Content goes in before open(), so a new sheet isn't opened empty. A sheet that was already
    // there only gets the new content and isn't opened again.
    m_sheet->setContent(f.offered(db()), f.migrateTarget, f.migrating);
    if (fresh)
        m_sheet->open();
}
