// The Location card of the Settings tab: where the service runs, the targets
// it can move to, the preflight, the chain of alerts and the migration.
#include "user/tabs/serviceconfig/SettingsTab.h"

#include "core/Session.h"
#include "core/Timers.h"
#include "core/paths/ServerPaths.h"
#include "core/paths/ServicePaths.h"
#include "kit/controls/Label.h"
#include "kit/Confirmer.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/PGButton.h"
#include "kit/feedback/PGBanner.h"
#include "kit/feedback/Spinner.h"
#include "kit/frames/Card.h"
#include "user/tabs/serviceconfig/SFControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A rounded box: no fill with a border line, or the bad tint.
class NotesBox : public QWidget {
public:
    explicit NotesBox(bool ok) : m_ok(ok) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_ok)
            Theme::drawRounded(p, QRectF(rect()), 7, QColor(), Theme::border());
        else
            Theme::drawTinted(p, QRectF(rect()), 7, Theme::bad(), 0.05, 0.30);
    }

private:
    bool m_ok;
};

// One target row: a plain button over the whole row.
class TargetRow : public QAbstractButton {
public:
    // The name is set as button text and accessible name for lookups and screen readers, but
    // paintEvent() does not draw it; the child label shows it.
    TargetRow(const SFLocation& loc, bool busy, QWidget* parent = nullptr) : QAbstractButton(parent)
    {
        setText(loc.name);
        setAccessibleName(loc.name);
        setFixedHeight(26);
        setCursor(Qt::PointingHandCursor);
        auto* h = new QHBoxLayout(this);
        h->setContentsMargins(9, 0, 9, 0);
        h->setSpacing(6);
        // Only the user's own servers get the rack icon, which sets them apart from regions.
        if (loc.isOwn()) {
            auto* icon = new QLabel(this);
            icon->setPixmap(Icons::pixmap(QStringLiteral("server.rack"), Theme::ok(), 10, 2.0));
            h->addWidget(icon);
        }
        auto* name = Label::plain(loc.name, PGFont::system(11.5), Theme::text(), nullptr);
        // Makes the label invisible to the mouse, so that clicks on the name go to the button and
        // the whole row acts as one target.
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        h->addWidget(name);
        h->addStretch(1);
        if (busy)
            h->addWidget(new Spinner(12, this));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The opacity applies to what this painter draws, the frame and its fill. The labels
        // inside paint themselves.
        if (!isEnabled())
            p.setOpacity(0.5);
        Theme::drawRounded(p, QRectF(rect()), 6, Theme::canvas(), Theme::border());
    }
};

} // namespace

// Builds the parts of the card that stay: the heading, the region text, the Migrate button and the
// error banner. The target list and the notes come and go, so refreshMigration() creates them and
// places them relative to the banner.
QWidget* SettingsTab::buildLocation()
{
    auto* card = new Card(std::nullopt, 14);
    // Kept because refreshMigration() inserts into this layout long after the card has been built.
    m_locationBody = card->body();
    card->addContent(new SFHead(QStringLiteral("mappin.and.ellipse"), QStringLiteral("Location"), std::nullopt,
                                Theme::info()));
    auto* col = new QVBoxLayout;
    col->setSpacing(1);
    col->addWidget(Label::plain(QStringLiteral("Current Region"), PGFont::system(10.5), Theme::faint(), nullptr));
    m_region = Label::plain(QString(), PGFont::system(13), Theme::text(), nullptr);
    col->addWidget(m_region);
    m_locationBody->addLayout(col);
    auto* migrate = new PGButton(QStringLiteral("Migrate"), PGButton::Kind::Ghost, [this] { openMig(); });
    // With an expanding policy, no minimum and the largest maximum Qt allows, the button fills the
    // width of the card and can still shrink with it.
    migrate->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    migrate->setMinimumWidth(0);
    migrate->setMaximumWidth(QWIDGETSIZE_MAX);
    card->addContent(migrate);
    // Added last and never removed, so its position serves as the insertion point for the list and
    // the notes.
    m_migBanner = new PGBanner(QString(), Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"));
    card->addContent(m_migBanner);
    return card;
}

// Works in two stages. The region text and the banner are set on each call; the list and the notes
// are torn down and rebuilt only when a text key made from their inputs differs from the last one.
void SettingsTab::refreshMigration()
{
    m_region->setText(f.regionText(ctx.node));
    // The stored error shows only if its text begins with "Migration", matched by case, and no
    // migration is under way. An error left by an earlier attempt thus disappears while the status
    // is "migrating", and other errors of the service never show on this card.
    const bool showBanner = f.svc && f.svc->lastError && f.svc->lastError->startsWith(QStringLiteral("Migration"))
        && f.svc->status != QStringLiteral("migrating");
    // The error is read only when showBanner is true, which already proves that both the record
    // and its error exist.
    m_migBanner->setText(showBanner ? *f.svc->lastError : QString());
    m_migBanner->setVisible(showBanner);

    // Rebuild the list and the notes only when what they show has changed.
    QString key = QString::number(f.showMig) + QLatin1Char('|') + f.migrating.value_or(QStringLiteral("\x01"))
        + QLatin1Char('|') + f.nodeId.value_or(QStringLiteral("\x01"));
    // The key so far holds whether the list is open, the target in progress and the current node;
    // with the list open and the other two unset it reads "1|\x01|\x01". The \x01 mark keeps a
    // missing value distinct from an empty string. If a row starts to show or depend on another
    // field, that field has to join the key, or the row will keep its old look.
    for (const SFLocation& l : f.locations)
        key += QLatin1Char('|') + l.id.value_or(QStringLiteral("\x01")) + QLatin1Char(':') + l.name + QLatin1Char(':')
            + l.kind.value_or(QString());
    // The ok flag is part of the key because it changes the colours even when the lines are the
    // same.
    if (f.migNotes)
        key += QStringLiteral("|notes:") + QString::number(f.migNotes->ok) + f.migNotes->lines.join(QLatin1Char('\n'));
    // With an equal key the present widgets stay, so a refresh caused by typing elsewhere in the
    // tab does not drop a text selection in the notes or recreate a row under the mouse.
    if (key == m_migKey)
        return;
    m_migKey = key;
    if (m_migList) {
        // Hidden first because deleteLater() acts only once control is back in the event loop.
        // Deleting at once would be wrong here: this code can run inside the click handler of a
        // row that belongs to the list.
        m_migList->hide();
        m_migList->deleteLater();
        m_migList = nullptr;
    }
    if (m_migNotes) {
        m_migNotes->hide();
        m_migNotes->deleteLater();
        m_migNotes = nullptr;
    }
    // Old widgets awaiting deletion still hold their places in the layout, so the index is asked
    // for now and counts them; the new list lands directly above the banner either way.
    const int at = m_locationBody->indexOf(m_migBanner);
    if (f.showMig) {
        m_migList = new QWidget;
        m_migList->setObjectName(QStringLiteral("migrationOptions"));
        auto* v = new QVBoxLayout(m_migList);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(6);
        const auto [regions, own] = f.migrationOffer();
        // Adds a heading and its rows, or nothing for an empty list, so no heading stands alone.
        // It captures by reference and must therefore be used only within this function.
        auto group = [&](const QString& title, const QList<SFLocation>& list) {
            if (list.isEmpty())
                return;
            QLabel* t = Label::plain(title.toUpper(), PGFont::system(9.5, QFont::DemiBold), Theme::faint(), nullptr);
            QFont font = t->font();
            font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
            t->setFont(font);
            v->addWidget(t);
            for (const SFLocation& loc : list) {
                // The spinner goes to the row whose name equals f.migrating. When that is unset
                // the comparison is false for all rows.
                auto* r = new TargetRow(loc, f.migrating == loc.name);
                // All rows are disabled while an attempt is in progress, which keeps a second
                // preflight from starting before the first has been settled.
                r->setEnabled(!f.migrating);
                // The location is copied into the handler, because the lists from migrationOffer()
                // are gone by the time of a click.
                connect(r, &QAbstractButton::clicked, this, [this, loc] { migrate(loc); });
                v->addWidget(r);
            }
        };
        group(QStringLiteral("Bremlo regions"), regions);
        group(QStringLiteral("Your servers"), own);
        // The two empty cases read differently: no locations at all is shown as loading, while
        // locations that leave nothing to offer, such as just the current node, give "No other
        // server is online."
        std::optional<QString> empty;
        if (f.locations.isEmpty())
            empty = QStringLiteral("Loading…");
        else if (regions.isEmpty() && own.isEmpty())
            empty = QStringLiteral("No other server is online.");
        if (empty) {
            QLabel* e = Label::plain(*empty, PGFont::system(10.5), Theme::faint(), nullptr);
            e->setAlignment(Qt::AlignCenter);
            v->addWidget(e);
        }
        m_locationBody->insertWidget(at, m_migList);
    }
    if (f.migNotes) {
        m_migNotes = new NotesBox(f.migNotes->ok);
        m_migNotes->setObjectName(QStringLiteral("migrationNotes"));
        auto* v = new QVBoxLayout(m_migNotes);
        v->setContentsMargins(8, 8, 8, 8);
        v->setSpacing(4);
        for (int i = 0; i < f.migNotes->lines.size(); ++i) {
            auto* h = new QHBoxLayout;
            h->setSpacing(4);
            // The first line is the headline and has no icon; the lines after it carry the warning
            // triangle. For "Moving to A." followed by one warning, only the second gets it.
            if (i > 0) {
                auto* icon = new QLabel;
                icon->setPixmap(Icons::pixmap(QStringLiteral("exclamationmark.triangle"), Theme::warn(), 10, 2.0));
                h->addWidget(icon, 0, Qt::AlignTop);
            }
            QLabel* line = Label::plain(f.migNotes->lines.at(i), PGFont::system(11),
                                        f.migNotes->ok ? Theme::text() : Theme::bad(), nullptr);
            line->setWordWrap(true);
            line->setTextInteractionFlags(Qt::TextSelectableByMouse);
            h->addWidget(line, 1);
            v->addLayout(h);
        }
        // The index is looked up again because inserting the list has moved the banner. With the
        // banner at 4, the list takes 4, the banner moves to 5 and the notes go in at 5, between
        // the two.
        m_locationBody->insertWidget(m_locationBody->indexOf(m_migBanner), m_migNotes);
    }
}

// Flips the list open or shut and redraws before any request, so that the button responds at once
// and the list can show its loading text.
void SettingsTab::openMig()
{
    f.showMig = !f.showMig;
    refresh();
    // Locations are kept in the form after the first successful load, so opening the list again
    // uses them without another request.
    if (!f.locations.isEmpty())
        return;
    // The callback uses this without a guard. It relies on the request being tied to the tab
    // passed as the second argument, unlike runMigration(), which checks a QPointer.
    api().get<std::optional<SFLocationList>>(ServerPaths::available(), this,
                                              [this](const Result<std::optional<SFLocationList>>& r) {
                                                  // The body itself is optional, so a successful reply
                                                  // can still carry no list. In that case f.locations
                                                  // stays as it was.
                                                  if (r.ok() && r.value()) {
                                                      f.locations = r.value()->locations;
                                                      refresh();
                                                  }
                                                  emit actionFinished(QStringLiteral("locations"));
                                              }, ErrorRule::ServiceConfig);
}

// First step of a migration: asks the server whether the move is possible and turns the reply into
// either a refusal in the notes or the first question. Nothing is moved here; that happens in
// runMigration() once the user has confirmed.
void SettingsTab::migrate(const SFLocation& target)
{
    // Set before the refresh, which then puts the spinner on this row and disables the others. It
    // stays set through the questions until the attempt ends.
    f.migrating = target.name;
    f.migNotes.reset();
    refresh();
    api().get<SFPreflight>(ServicePaths::migratePreflight(ctx.ref.path(), target.id), this, [this, target](const Result<SFPreflight>& r) {
            // A cancelled request returns without touching the form, showing a message or emitting
            // a signal.
            if (r.isCancelled())
                return;
            if (!r.ok()) {
                f.migNotes = SettingsForm::MigNotes{false, {SFNet::text(r.error(), QStringLiteral("Migration could not start"))}};
                f.migrating.reset();
                refresh();
                emit actionFinished(QStringLiteral("preflight"));
                return;
            }
            const SFPreflight& pre = r.value();
            // The flag is optional, so this treats a missing value like false: the move goes on
            // only after an explicit true. A refusal without a message gets the general text.
            if (pre.ok != true) {
                f.migNotes = SettingsForm::MigNotes{
                    false, {pre.message.value_or(QStringLiteral("This service cannot be migrated"))}};
                f.migrating.reset();
                refresh();
                emit actionFinished(QStringLiteral("preflight"));
                return;
            }
            // Kept in the form because the warnings belong to the final question, which may come
            // only after another one. present() picks them up from here.
            f.pendingWarnings = pre.warnings.value_or(QStringList());
            const QList<SFDependency> unreachable = pre.unreachable.value_or(QList<SFDependency>());
            QStringList unreachableSlugs;
            QStringList unreachableNames;
            // Slugs are gathered for comparing and names for showing, since the name is what the
            // user knows.
            for (const auto& d : unreachable) {
                unreachableSlugs.append(d.slug);
                unreachableNames.append(d.name);
            }
            // The dependencies that the target can reach. With dependsOn holding db and cache and
            // unreachable holding db, this list ends up as cache alone.
            QStringList others;
            for (const auto& d : pre.dependsOn.value_or(QList<SFDependency>()))
                if (!unreachableSlugs.contains(d.slug))
                    others.append(d.name);
            // Picks the first question by urgency. An unreachable dependency wins, since the
            // service would not start without it; then come dependencies that could move along;
            // with neither, the final question follows directly. In the example with db
            // unreachable, the user is asked about db only, and cache is not mentioned.
            MigAsk ask{MigAsk::Kind::Final, target, {}, {}, false, f.pendingWarnings};
            if (!unreachable.isEmpty())
                ask = MigAsk{MigAsk::Kind::Unreachable, target, unreachableNames.join(QStringLiteral(", ")), {}, false, {}};
            else if (!others.isEmpty())
                ask = MigAsk{MigAsk::Kind::Elsewhere, target, {}, others, false, {}};
            // f.migrating is still set, so the rows stay disabled while the question is open.
            refresh();
            emit actionFinished(QStringLiteral("preflight"));
            present(ask);
        }, ErrorRule::ServiceConfig);
}

QString SettingsTab::migTitle(const MigAsk& ask) const
{
    switch (ask.kind) {
    case MigAsk::Kind::Unreachable: return QStringLiteral("Databases on the main region");
    case MigAsk::Kind::Elsewhere: return QStringLiteral("Move the databases too?");
    case MigAsk::Kind::Final: return QStringLiteral("Move this service to ") + ask.location.name + QStringLiteral("?");
    }
    // Reached only for a value outside the three kinds; the switch has no default, so a compiler
    // can warn when a new kind is not handled.
    return {};
}

QString SettingsTab::migMessage(const MigAsk& ask)
{
    const QString target = ask.location.name;
    switch (ask.kind) {
    case MigAsk::Kind::Unreachable:
        return ask.names + QStringLiteral(" is on the private network of the main region, which ") + target
            + QStringLiteral(" cannot reach — moved alone, the service would not start.\n\nOK: move ") + ask.names
            + QStringLiteral(" to ") + target
            + QStringLiteral(" as well. The data is copied and verified first, and the service connects to it there "
                             "without changing any variable.\nCancel: keep the service where it is.");
    case MigAsk::Kind::Elsewhere: {
        // Chooses singular or plural wording: one name gives "it" and "it is", two give "them" and
        // "they are".
        const bool one = ask.nameList.size() == 1;
        const QString pronoun = one ? QStringLiteral("it") : QStringLiteral("them");
        const QString place = one ? QStringLiteral("it is") : QStringLiteral("they are");
        return QStringLiteral("This service uses ") + ask.nameList.join(QStringLiteral(", "))
            + QStringLiteral(".\n\nOK: move ") + pronoun + QStringLiteral(" to ") + target
            + QStringLiteral(" as well (faster, same server).\nCancel: leave ") + pronoun + QStringLiteral(" where ")
            + place + QStringLiteral(" and connect across servers.");
    }
    case MigAsk::Kind::Final: {
        QString m = QStringLiteral("It is deployed there first; the current container keeps serving until the new one "
                                   "is up, and stays if the move fails. The service URL changes to the new server's "
                                   "domain.");
        // The extra newline, together with the one that opens each bullet, leaves an empty line
        // between the paragraph and the list. Without warnings the text ends after the paragraph.
        if (!ask.warnings.isEmpty()) {
            m += QStringLiteral("\n");
            for (const QString& w : ask.warnings)
                m += QStringLiteral("\n• ") + w;
        }
        return m;
    }
    }
    return {};
}

void SettingsTab::chain(const MigAsk& next)
{
    // The alert that was answered has gone; the next one opens a moment later.
    Timers::current()->after(chainDelayMs, this, [this, next] { present(next); });
}

// Maps the two answers to the next step. The first two kinds lead on to the final question through
// chain(), and the final kind starts the move or ends the attempt.
void SettingsTab::present(const MigAsk& ask)
{
    Confirmation c{migTitle(ask), migMessage(ask), {}, false};
    std::function<void()> ok;
    std::function<void()> cancel;
    const SFLocation target = ask.location;
    const QStringList warnings = f.pendingWarnings;
    // Used where a refusal stops the migration. Clearing f.migrating enables the rows again.
    auto endAttempt = [this] {
        f.migrating.reset();
        refresh();
        emit actionFinished(QStringLiteral("migration"));
    };
    switch (ask.kind) {
    case MigAsk::Kind::Unreachable:
        c.confirm = QStringLiteral("OK");
        // Accepting means that the databases must come along, so the final question carries true
        // for withDatabases.
        ok = [this, target, warnings] { chain({MigAsk::Kind::Final, target, {}, {}, true, warnings}); };
        cancel = endAttempt;
        break;
    case MigAsk::Kind::Elsewhere:
        c.confirm = QStringLiteral("OK");
        ok = [this, target, warnings] { chain({MigAsk::Kind::Final, target, {}, {}, true, warnings}); };
        // Here a refusal does not stop the move: the service can reach these databases across
        // servers, so the final question follows with withDatabases false.
        cancel = [this, target, warnings] { chain({MigAsk::Kind::Final, target, {}, {}, false, warnings}); };
        break;
    case MigAsk::Kind::Final:
        c.confirm = QStringLiteral("Move");
        // Passes on the choice made in the earlier question; it is false when the final question
        // was the first one.
        ok = [this, target, with = ask.withDatabases] { runMigration(target, with); };
        cancel = endAttempt;
        break;
    }
    Confirmer::confirm(this, c, this, ok, cancel);
}

// Sends the confirmed move. The request is given m_sessionObj in place of the tab, so the reply
// may arrive after the tab has gone; the callback therefore works from copies and checks self
// before touching the form.
void SettingsTab::runMigration(const SFLocation& target, bool withDatabases)
{
    const ApiPath path = ServicePaths::migrate(ctx.ref.path());
    // A target without an id is sent as an explicit JSON null, so the key is present in either
    // case.
    QJsonObject body{{"targetNodeId", target.id ? QJsonValue(*target.id) : QJsonValue(QJsonValue::Null)},
                     {"withDatabases", withDatabases}};
    QPointer<SettingsTab> self(this);
    // The context is copied so that onChanged can still be called once the tab no longer exists.
    const TabContext c = ctx;
    api().call<HttpReply>(path, QStringLiteral("POST"), body, m_sessionObj, [self, c, path, target](const HttpResult& r) {
        // Every field of the reply is optional: an empty body reads as {}.
        Result<SFMigrationReply> reply = r.ok() ? API::decodeBody<SFMigrationReply>(path, r.value().body, true)
                                                : Result<SFMigrationReply>(r.error());
        // Covers two failures: the request was refused, or it succeeded with a body that could not
        // be read. r.ok() tells them apart further down.
        if (!reply.ok()) {
            if (!self)
                return;
            self->f.migNotes = SettingsForm::MigNotes{
                false, {SFNet::text(reply.error(), QStringLiteral("Migration could not start"))}};
            self->f.migrating.reset();
            self->refresh();
            // A 2xx reply means the server started it: the record is fetched again.
            if (r.ok())
                self->reload(self->m_sessionObj);
            emit self->actionFinished(QStringLiteral("migration"));
            return;
        }
        const SFMigrationReply& m = reply.value();
        QStringList lines{QStringLiteral("Moving to ") + m.targetNode.value_or(target.name) + QStringLiteral(".")};
        // The databases are listed only when the reply names some. A move to A with db gives
        // "Moving to A." and then "Moving db first.", followed by the server's warnings.
        if (m.movingDatabases && !m.movingDatabases->isEmpty())
            lines.append(QStringLiteral("Moving ") + m.movingDatabases->join(QStringLiteral(", "))
                         + QStringLiteral(" first."));
        lines += m.warnings.value_or(QStringList());
        // Runs after the reload. It tells the canvas first, which needs no tab, and only then
        // clears the attempt, so the rows stay disabled until the fresh record is in.
        auto finish = [self, c] {
            if (c.onChanged)
                c.onChanged();
            if (!self)
                return;
            self->f.migrating.reset();
            self->refresh();
            emit self->actionFinished(QStringLiteral("migration"));
        };
        // With the tab gone there is no form to reload, but the canvas still has to hear of the
        // change.
        if (!self)
            return finish();
        // The notes appear and the list closes before the reload begins, so the user sees the
        // result without waiting for the second request.
        self->f.migNotes = SettingsForm::MigNotes{true, lines};
        self->f.showMig = false;
        self->refresh();
        self->reload(self->m_sessionObj, finish);
    }, ErrorRule::ServiceConfig);
}
