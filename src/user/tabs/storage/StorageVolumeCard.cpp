/*
 * Builds the complete card of one storage volume in a single pass, from what the model holds at
 * that moment. The constructor lays out the header and the facts, then adds the usage bar, the
 * access block and the snapshot block according to the volume's state. Nothing here listens for
 * model changes: to show something new, another card has to be built. Clicks leave by two routes,
 * either straight to a model call or through the callbacks in m_actions when the tab has to ask,
 * browse or save.
 */
#include "user/tabs/storage/StorageVolumeCard.h"

#include "core/Fmt.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/feedback/Meter.h"
#include "kit/feedback/Pill.h"
#include "kit/feedback/PlainTip.h"
#include "kit/feedback/Spinner.h"
#include "user/tabs/serviceconfig/SFControls.h"
#include "user/tabs/storage/StorageParts.h"
#include "user/tabs/storage/StorageSnapshotRows.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Elides in the middle, so a long host or command keeps both its start and its end in sight. The
// widget is made without a parent and belongs to the card once the caller adds it to a layout.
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
        // Each edge is pulled in by half a pixel: a 100 by 30 box is outlined from 0.5 to 99.5 and
        // from 0.5 to 29.5. A one-pixel line centred on that path then stays inside the widget
        // instead of being half cut off.
        Theme::drawRounded(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, Theme::canvas(), Theme::border());
    }
};

} // namespace

// `v` is a reference that may be gone by the time a button is clicked, so the button handlers
// capture a copy of the volume, or of its id, along with `this`.
StorageVolumeCard::StorageVolumeCard(StorageModel* model, const SFVolume& v, Actions actions, QWidget* parent)
    : Card(std::nullopt, 14, parent), m(model), m_actions(std::move(actions))
{
    // The box has no parent until addContent() takes it at the end. Widgets added to its nested
    // layouts become its children, so they need no parent of their own.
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
    line1->addWidget(StorageParts::symbol(QStringLiteral("externaldrive.fill"), 12, Theme::info()));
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
    // The owner is optional and is left out when absent. A uid of 1000 with a gid of 50 reads
    // "owner 1000:50".
    if (v.owner)
        line2->addWidget(Label::plain(QStringLiteral("owner %1:%2").arg(v.owner->uid).arg(v.owner->gid),
                                      PGFont::mono(10), Theme::faint(), nullptr));
    line2->addStretch(1);
    title->addLayout(line2);
    head->addLayout(title, 1);
    head->addSpacing(4);

    // The model names one busy volume at a time. Comparing ids locks the SFTP and delete buttons
    // of that volume's card and leaves the other cards usable.
    const bool busy = m->busyId() && *m->busyId() == v.id;
    if (v.isActive()) {
        auto* files = new PGButton(QStringLiteral("Files"), PGButton::Kind::Ghost, [this, v] { m_actions.browse(v); });
        files->setSymbol(QStringLiteral("folder"));
        head->addWidget(files, 0, Qt::AlignTop);
    }
    // Remounting takes no volume, so its button follows isRemounting() and not `busy`.
    // StorageVolumeList::place() looks the button up by its object name to update a card it
    // reuses; renaming it here would leave that button stale.
    auto* rm = new PGButton(QStringLiteral("Remount"), PGButton::Kind::Ghost, [this] { m->remount(); });
    rm->setSymbol(QStringLiteral("arrow.clockwise"));
    rm->setEnabled(!m->isRemounting());
    rm->setObjectName(QStringLiteral("remount"));
    head->addWidget(rm, 0, Qt::AlignTop);
    // One of the two buttons is built, so both can carry the name "sftp". Turning access off goes
    // through `ask` first, while turning it on calls the model directly.
    if (v.accessOn()) {
        auto* off = new PGButton(QStringLiteral("Disable"), PGButton::Kind::Danger,
                                 [this, v] { m_actions.ask({StorageModel::Ask::Kind::DisableAccess, v, std::nullopt}); });
        off->setEnabled(!busy);
        off->setObjectName(QStringLiteral("sftp"));
        head->addWidget(off, 0, Qt::AlignTop);
    } else {
        auto* on = new PGButton(QStringLiteral("Enable SFTP"), PGButton::Kind::Ghost, [this, v] { m->toggleAccess(v, true); });
        on->setSymbol(QStringLiteral("lock.shield"));
        // Enabling needs a mounted volume as well as an idle one. Disabling above has no such
        // condition, so access can still be taken away while the volume is not active.
        on->setEnabled(!busy && v.isActive());
        on->setObjectName(QStringLiteral("sftp"));
        head->addWidget(on, 0, Qt::AlignTop);
    }
    // Deleting is offered whatever the volume's status; it is locked just while this volume is
    // busy. The request carries no snapshot, hence the nullopt.
    auto* del = new SFIconButton(QStringLiteral("trash"), Theme::faint(), QStringLiteral("Delete volume"),
                                 [this, v] { m_actions.ask({StorageModel::Ask::Kind::DeleteVolume, v, std::nullopt}); });
    del->setEnabled(!busy);
    del->setObjectName(QStringLiteral("delete"));
    head->addWidget(del, 0, Qt::AlignTop);
    col->addLayout(head);

    // Facts row.
    auto* facts = new QHBoxLayout;
    facts->setSpacing(8);
    facts->addWidget(miniKV(QStringLiteral("Size"), sfGB(v.sizeGB)), 1);
    // A volume without an estimate shows "$0.00 / mo", the same as one that costs nothing.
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
    // The label has room for the first 14 characters; the copy button is given the whole id.
    idRow->addWidget(Label::plain(v.id.left(14), PGFont::mono(11.5), Theme::text(), nullptr));
    idRow->addWidget(new SFCopyButton(v.id));
    idRow->addStretch(1);
    idL->addLayout(idRow);
    facts->addWidget(idCol, 1);
    col->addLayout(facts);

    // The conditions from here on decide which blocks the card has, and so its height.
    // StorageVolumeList::shapeOf() tests the same ones to share measured heights between cards, so
    // a block added or made conditional here needs its bit there. A volume with no usage entry
    // passes nullopt, which usageBar() shows as still measuring.
    if (v.isActive())
        col->addWidget(usageBar(m->usage().contains(v.id) ? std::optional(m->usage().value(v.id)) : std::nullopt));
    // accessBlock() dereferences the volume's access details without a check of its own, so it
    // must stay behind accessOn().
    if (v.accessOn())
        col->addWidget(accessBlock(v));
    if (v.isActive())
        col->addWidget(snapshotsBlock(v));
    addContent(box);
}

// A small caption above its value, without margins, so that the columns of the facts row line up
// with each other and with the volume id built by hand beside them.
QWidget* StorageVolumeCard::miniKV(const QString& label, const QString& value)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(Label::plain(label, PGFont::system(10), Theme::faint(), nullptr));
    l->addWidget(Label::plain(value, PGFont::system(12.5), Theme::text(), nullptr));
    return w;
}

// Null means no reading has arrived: an empty meter with a spinner below it. A reading whose
// fields are missing still counts as a reading, with absent sizes written as 0.00 GB.
QWidget* StorageVolumeCard::usageBar(const std::optional<SFVolumeUsage>& u)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("usage"));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(5);
    l->addWidget(Label::plain(QStringLiteral("Storage usage"), PGFont::system(10), Theme::faint(), nullptr));
    // The meter gets 0 when there is no reading, when the reading has no percentage, and when the
    // percentage is NaN or infinite.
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
        // The text tells apart what the empty meter cannot: a missing percentage is a dash, a real
        // zero is "0%". The stretches on both sides share the spare width equally, which holds it
        // between the two sizes.
        row->addWidget(Label::plain(u->pct ? QString::asprintf("%.0f%%", *u->pct) : QStringLiteral("\u2014"),
                                    PGFont::system(10.5), Theme::faint(), nullptr));
        row->addStretch(1);
        row->addWidget(Label::plain(QString::asprintf("%.2f GB available", u->availableGB.value_or(0)),
                                    PGFont::system(10.5), Theme::muted(), nullptr));
    }
    l->addLayout(row);
    return w;
}

QWidget* StorageVolumeCard::accessRow(const QString& label, const QString& value)
{
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(10, 4, 10, 4);
    l->setSpacing(8);
    auto* k = Label::plain(label, PGFont::system(11), Theme::faint(), nullptr);
    // The fixed width lines up the values of all the rows in the box. The password row without a
    // password uses the same 80 pixels, so change both together.
    k->setFixedWidth(80);
    l->addWidget(k);
    l->addWidget(monoValue(value, 11.5, Theme::text()), 1);
    l->addWidget(new SFCopyButton(value));
    return w;
}

// Shows the connection details, the password when the model holds one, and the ready-made command.
// The password comes from the model's passwords(), keyed by volume id, not from the access details
// of the volume itself.
QWidget* StorageVolumeCard::accessBlock(const SFVolume& v)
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

    // Requires `access` to be set; the constructor's accessOn() test stands in front of this call.
    // Its fields are optional one by one, and a missing one gives a row with an empty value.
    const auto& a = *v.access;
    auto* details = new InsetBox;
    auto* dl = new QVBoxLayout(details);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->setSpacing(0);
    dl->addWidget(accessRow(QStringLiteral("Host"), a.host.value_or(QString())));
    // A missing port stays blank here; a fallback number would read as a real port.
    dl->addWidget(accessRow(QStringLiteral("Port"), a.port ? QString::number(*a.port) : QString()));
    dl->addWidget(accessRow(QStringLiteral("Username"), a.username.value_or(QString())));
    // Looked up once and used twice, so the password row and the warning to save it below the box
    // appear together or not at all.
    const bool hasPassword = m->passwords().contains(v.id);
    if (hasPassword) {
        auto* reveal = new SFRevealRow(QStringLiteral("Password"), m->passwords().value(v.id));
        reveal->setObjectName(QStringLiteral("password"));
        // Redrawing the card (usage arriving, another volume's action) keeps
        // the row as the user left it.
        reveal->setShown(m->isRevealed(v.id));
        // The handler keeps its own copy of the id, since `v` is a reference. The raw `reveal`
        // pointer is fine to hold because the button that triggers the handler is part of that
        // row. Slots run in the order they were connected, so isShown() is read after any toggle
        // the row connected in its own constructor.
        const QString id = v.id;
        connect(reveal->revealButton(), &QAbstractButton::clicked, this,
                [this, id, reveal] { m->setRevealed(id, reveal->isShown()); });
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
        // font() hands back the label's font read-only, so a copy is made italic and set again;
        // size and family stay as they were.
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

    // The box exists only when a command can be made from the details. The prompt sign is a label
    // of its own, so neither selecting the command nor the copy button picks it up.
    if (const auto command = StorageModel::accessCommand(v.access)) {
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

// Puts the schedule switch and the snapshot button above the list. A short or folded list is made
// of row widgets; a long list that is expanded goes to StorageSnapshotRows instead, so that its
// length does not turn into hundreds of widgets.
QWidget* StorageVolumeCard::snapshotsBlock(const SFVolume& v)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("snapshots"));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(new SFDivider);

    const bool daily = v.isDaily();
    // Snapshot work has its own busy id, apart from busyId() in the constructor: it locks the
    // snapshot button and the restore buttons and leaves the header alone.
    const bool busy = m->snapBusy() && *m->snapBusy() == v.id;
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(
        Label::plain(QStringLiteral("Snapshots"), PGFont::system(12, QFont::DemiBold), Theme::text(), nullptr));
    head->addWidget(new Pill(daily ? QStringLiteral("On schedule") : QStringLiteral("Manual"), daily ? Theme::ok() : Theme::muted()));
    head->addStretch(1);
    // The switch starts from the volume's setting and hands the model the new position, so the
    // handler needs no look at the old one.
    auto* sw = new SFSwitch(daily, [this, v](bool on) { m->setDaily(v, on); });
    sw->setToolTip(plainTip(QStringLiteral("Daily automatic snapshots")));
    ShownText::setAccessibleName(sw, QStringLiteral("Daily automatic snapshots"));
    sw->setObjectName(QStringLiteral("daily"));
    head->addWidget(sw);
    head->addWidget(Label::plain(QStringLiteral("daily"), PGFont::system(10.5), Theme::muted(), nullptr));
    auto* now = new PGButton(QStringLiteral("Snapshot now"), PGButton::Kind::Ghost, [this, v] { m->snapshotNow(v); });
    now->setSymbol(QStringLiteral("camera"));
    now->setBusy(busy);
    now->setEnabled(!busy);
    now->setObjectName(QStringLiteral("snapshotNow"));
    head->addWidget(now);
    col->addLayout(head);

    // value() gives an empty list for a volume with no entry, so that case and an entry without
    // snapshots both end in the "No snapshots yet." text.
    const QList<SFSnapshot> list = m->snaps().value(v.id);
    if (list.isEmpty()) {
        col->addWidget(Label::plain(QStringLiteral("No snapshots yet."), PGFont::system(11), Theme::faint(), nullptr));
    } else {
        // A short list counts as fully shown whether or not it is marked expanded. With a limit of
        // 5, say, 12 snapshots give 5 rows folded and 12 expanded, while 4 give 4 either way.
        const bool all = m->isExpanded(v.id) || list.size() <= StorageModel::snapshotsShown;
        const qsizetype shown = all ? list.size() : StorageModel::snapshotsShown;
        auto* panel = new InsetBox;
        panel->setObjectName(QStringLiteral("snapshotList"));
        auto* pl = new QVBoxLayout(panel);
        pl->setContentsMargins(0, 0, 0, 0);
        pl->setSpacing(0);
        if (shown > StorageModel::snapshotsShown) {
            // All of a long list: painted, only the snapshots in view laid out.
            using B = StorageSnapshotRows::Button;
            // The painted rows report a button and a snapshot through one callback. The cases must
            // lead to the same actions as the buttons in snapshotRow(), or a snapshot would behave
            // differently once the list is expanded.
            auto* rows = new StorageSnapshotRows(list, busy, [this, v](B b, const SFSnapshot& s) {
                switch (b) {
                case B::Restore:
                    m_actions.ask({StorageModel::Ask::Kind::Restore, v, s});
                    break;
                case B::Download:
                    m_actions.download(v, s);
                    break;
                case B::Delete:
                    m_actions.ask({StorageModel::Ask::Kind::DeleteSnapshot, v, s});
                    break;
                }
            });
            pl->addWidget(rows);
        } else {
            for (qsizetype i = 0; i < shown; ++i) {
                pl->addWidget(snapshotRow(v, list.at(i)));
                // Dividers go between rows and not after the last: three rows get two.
                if (i + 1 < shown)
                    pl->addWidget(new SFDivider);
            }
        }
        col->addWidget(panel);
        // The button stays after expanding, as the way to fold the list again. With a limit of 5
        // and 12 snapshots it reads "+7 more", then "Show fewer".
        if (list.size() > StorageModel::snapshotsShown) {
            const QString title = m->isExpanded(v.id) ? QStringLiteral("Show fewer")
                                                            : QStringLiteral("+%1 more").arg(list.size() - StorageModel::snapshotsShown);
            auto* more = new PGButton(title, PGButton::Kind::Quiet, [this, id = v.id] { m->toggleAllSnaps(id); });
            more->setObjectName(QStringLiteral("moreSnapshots"));
            col->addWidget(more);
        }
    }
    auto* caption = Label::plain(
        QStringLiteral("Read-only snapshots don't disrupt the app. Restore restarts the container. DB volumes: "
                       "prefer a managed-DB backup (hot snapshots aren't crash-consistent)."),
        PGFont::system(10), Theme::faint(), nullptr);
    // Wrapping makes the card's height depend on its width. That is why the list measures cards
    // with heightForWidth() and forgets its measurements when the width changes.
    caption->setWordWrap(true);
    col->addWidget(caption);
    return w;
}

// One snapshot as real widgets. The status picks the icon and also which buttons exist: restore
// and download need a completed snapshot, delete is there in every state.
QWidget* StorageVolumeCard::snapshotRow(const SFVolume& v, const SFSnapshot& s)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("snapshotRow"));
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);
    // A missing status becomes an empty string. Like any status other than "completed" and
    // "failed", it is shown as work in progress with a spinner.
    const QString status = s.status.value_or(QString());
    const bool done = status == QLatin1String("completed");
    const bool failed = status == QLatin1String("failed");
    if (done)
        row->addWidget(StorageParts::symbol(QStringLiteral("checkmark.circle.fill"), 11, Theme::ok()));
    else if (failed)
        row->addWidget(StorageParts::symbol(QStringLiteral("xmark.circle.fill"), 11, Theme::bad()));
    else
        row->addWidget(new Spinner(11));
    // A label shows a slice of its text: only the slice is put in lower case.
    auto* trigger = Label::plain(ShownText::held(s.trigger.value_or(QString())).toLower(), PGFont::system(10.5),
                                 Theme::muted(), nullptr);
    // A fixed width keeps the time stamps of successive rows in one column whatever the trigger
    // text is.
    trigger->setFixedWidth(56);
    row->addWidget(trigger);
    row->addWidget(Label::plain(Fmt::stamp(s.createdAt), PGFont::system(11), Theme::muted(), nullptr));
    // Either the error text or a stretch takes the spare width, so the size and the buttons stay
    // at the right edge. The label may cut the error short, hence the full text in the tooltip.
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
    // The size is written for completed snapshots; the others get a dash, even if a size came with
    // them.
    row->addWidget(Label::plain(done ? Fmt::bytes(s.sizeBytes) : QStringLiteral("\u2014"), PGFont::system(11),
                                Theme::text(), nullptr));
    // The same test as in snapshotsBlock(). It locks restoring while snapshot work runs on this
    // volume; download and delete stay enabled.
    const bool busy = m->snapBusy() && *m->snapBusy() == v.id;
    if (done) {
        auto* restoreButton = new SFIconButton(QStringLiteral("arrow.counterclockwise"), Theme::muted(), QStringLiteral("Restore"),
                                               [this, v, s] { m_actions.ask({StorageModel::Ask::Kind::Restore, v, s}); });
        restoreButton->setEnabled(!busy);
        row->addWidget(restoreButton);
        row->addWidget(new SFIconButton(QStringLiteral("arrow.down.circle"), Theme::muted(), QStringLiteral("Download"),
                                        [this, v, s] { m_actions.download(v, s); }));
    }
    row->addWidget(new SFIconButton(QStringLiteral("trash"), Theme::faint(), QStringLiteral("Delete"),
                                    [this, v, s] { m_actions.ask({StorageModel::Ask::Kind::DeleteSnapshot, v, s}); }));
    return w;
}
