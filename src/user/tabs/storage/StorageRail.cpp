/*
 * Lays out the side cards in one column: health, tips, snapshot retention and pricing. The
 * retention card is the one that depends on a volume; it shows either the current figure or an
 * editor, as the model's retentionEdit() says. Everything is read once, in the constructor, and
 * there is no refresh: a change of state shows when the owner builds a new rail. The buttons
 * therefore only call the model and leave the redrawing to whoever listens to it.
 */
#include "user/tabs/storage/StorageRail.h"

#include "core/Timers.h"
#include "core/storage/StorageModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/frames/Card.h"
#include "user/tabs/serviceconfig/SFControls.h"
#include "user/tabs/storage/StorageParts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

StorageRail::StorageRail(StorageModel* model, QWidget* parent) : QWidget(parent), m(model)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    // The cards get no title of their own; the SFHead added first serves as their heading.
    auto* health = new Card(std::nullopt, 14);
    health->addContent(new SFHead(QStringLiteral("waveform.path.ecg"), QStringLiteral("Storage health"), std::nullopt, Theme::ok()));
    health->addContent(Label::plain(QStringLiteral("All systems operational"), PGFont::system(12.5, QFont::Medium),
                                    Theme::ok(), nullptr));
    health->addContent(Label::plain(QStringLiteral("Your storage is healthy and performing well."), PGFont::system(11),
                                    Theme::muted(), nullptr));
    col->addWidget(health);

    auto* tips = new Card(std::nullopt, 14);
    tips->addContent(new SFHead(QStringLiteral("lightbulb"), QStringLiteral("Access tips"), std::nullopt, Theme::warn()));
    for (const char* tip : {"Use SFTP for secure file transfers", "Avoid concurrent write operations",
                            "Large files may take time to appear", "Changes sync in near real-time"}) {
        auto* row = new QWidget;
        auto* rl = new QHBoxLayout(row);
        rl->setContentsMargins(0, 0, 0, 0);
        rl->setSpacing(6);
        rl->addWidget(StorageParts::symbol(QStringLiteral("checkmark"), 10, Theme::ok()), 0, Qt::AlignTop);
        rl->addWidget(Label::plain(QString::fromLatin1(tip), PGFont::system(11), Theme::muted(), nullptr), 1);
        tips->addContent(row);
    }
    col->addWidget(tips);

    // Without a primary volume there is no retention to show, and pricing follows the tips
    // directly.
    if (const auto p = m->primary())
        col->addWidget(retentionCard(*p));

    auto* pricing = new Card(std::nullopt, 14);
    pricing->addContent(new SFHead(QStringLiteral("dollarsign.circle"), QStringLiteral("Pricing"), std::nullopt, Theme::ok()));
    pricing->addContent(Label::plain(StorageModel::priceText() + QStringLiteral(" / GB / month"), PGFont::system(13, QFont::Bold),
                                     Theme::text(), nullptr));
    auto* note = Label::plain(QStringLiteral("Billed monthly for allocated storage. Snapshots billed by actual size."),
                              PGFont::system(11), Theme::muted(), nullptr);
    note->setWordWrap(true);
    pricing->addContent(note);
    col->addWidget(pricing);
}

// Builds the card for one of two states. With retentionEdit() empty it shows the days as text and
// a button that opens the editor; with a value it shows an input with Save and Cancel instead, and
// no such button.
QWidget* StorageRail::retentionCard(const SFVolume& v)
{
    // A volume with no retention set counts as 7 days, both in the text and as the editor's
    // starting value.
    const qint64 days = v.snapshotRetention.value_or(7);
    auto* card = new Card(std::nullopt, 14);
    card->setObjectName(QStringLiteral("retention"));
    card->addContent(new SFHead(QStringLiteral("clock"), QStringLiteral("Snapshot retention"), std::nullopt, Theme::info()));
    // One row of the card: the label at the left, the value pushed to the right edge by the
    // stretch. The layout puts the value widget under the row, which then owns it.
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
    if (!m->retentionEdit()) {
        card->addContent(line(QStringLiteral("Retention"),
                              Label::plain(QString::number(days) + QStringLiteral(" days"), PGFont::system(11.5),
                                           Theme::text(), nullptr)));
    } else {
        auto* edit = new QWidget;
        auto* el = new QHBoxLayout(edit);
        el->setContentsMargins(0, 0, 0, 0);
        el->setSpacing(4);
        // Starts from the model's edit value, not the volume's, so a figure already committed
        // survives a rebuild of the rail. The range is 1 to 90 days.
        auto* input = new SFIntInput(*m->retentionEdit(), 1, 90);
        input->setFixedWidth(60);
        input->setObjectName(QStringLiteral("retentionInput"));
        // The field commits again when a rebuild takes its focus away: only
        // an open editor takes the value.
        connect(input, &SFIntInput::committed, this, [this](qint64 d) { m->editRetention(d); });
        el->addWidget(input);
        // The volume is copied into the handler because the parameter is a reference that needn't
        // outlive the constructor. The input can be held as a plain pointer: it sits in the same
        // editor widget as this button.
        el->addWidget(new SFIconButton(QStringLiteral("checkmark"), Theme::ok(), QStringLiteral("Save"), [this, v, input] {
            // Reads the text as it stands, so a figure typed but not committed is saved too: "30"
            // gives 30. If parse() yields nothing, the model's edit value is used, and 7 if the
            // editor is no longer open.
            const qint64 d = SFIntInput::parse(input->text(), 1, 90).value_or(m->retentionEdit().value_or(7));
            // The model's edit value is brought up to the figure first, so the open editor and the
            // save agree on it.
            m->editRetention(d);
            m->saveRetention(v, d);
        }));
        // An empty edit value is what closes the editor; the typed figure is dropped and the
        // volume's own shows again.
        el->addWidget(new SFIconButton(QStringLiteral("xmark"), Theme::muted(), QStringLiteral("Cancel"),
                                       [this] { m->setRetentionEdit(std::nullopt); }));
        card->addContent(line(QStringLiteral("Retention"), edit));
    }
    // The clock is read once, here, so the label is as old as this card.
    card->addContent(line(
        QStringLiteral("Next snapshot"),
        Label::plain(StorageModel::nextSnapshotLabel(v, Timers::current()->now()), PGFont::system(11.5), Theme::text(), nullptr)));
    if (!m->retentionEdit()) {
        // Setting a value is what opens the editor: with no retention on the volume, it opens at
        // 7.
        auto* manage = new PGButton(QStringLiteral("Manage retention"), PGButton::Kind::Ghost, [this, days] { m->setRetentionEdit(days); });
        manage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        card->addContent(manage);
    }
    return card;
}
