/*
 * Loads, shows and saves the choice of database that previews work with. The last reply, the
 * chosen mode and source, the error and the count of saves under way are members, and redraw()
 * derives the widgets from them, so whatever changes one of them must be followed by redraw(). A
 * choice shows at once; save() then sends it and reads the settings back, or restores the old mode
 * if the request fails.
 */
#include "user/tabs/previews/SCPreviewDbCard.h"
#include "kit/ShownText.h"

#include "core/API.h"
#include "core/Call.h"
#include "core/Session.h"
#include "core/paths/PreviewPaths.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/feedback/Spinner.h"
#include "kit/feedback/StatusLine.h"
#include "kit/frames/Card.h"
#include "user/tabs/previews/SCPreviewDbModeCell.h"
#include "kit/controls/PGSymbol.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QWidget* rule(QWidget* parent)
{
    auto* r = new QWidget(parent);
    r->setFixedHeight(1);
    r->setAutoFillBackground(true);
    Theme::setBackground(r, Theme::border());
    return r;
}

} // namespace

// The order matters: the constructor makes one cell for each entry in turn, and redraw() pairs
// cells with entries by index. The first string of an entry is the value sent to the server and
// compared with m_mode, not a caption.
const QList<SCPreviewDbCard::Mode>& SCPreviewDbCard::modes()
{
    static const QList<Mode> all{
        {QStringLiteral("shared"), QStringLiteral("Production database"),
         QStringLiteral("Previews read and write the same data as production."), QStringLiteral("exclamationmark.shield"),
         Theme::warn()},
        {QStringLiteral("readonly"), QStringLiteral("Production, read-only"),
         QStringLiteral("Previews see production data but cannot change it."), QStringLiteral("checkmark.shield"),
         Theme::muted()},
        {QStringLiteral("clone"), QStringLiteral("Own copy per PR"),
         QStringLiteral("Each PR gets an anonymised copy, deleted when the PR closes."), QStringLiteral("doc.on.doc"),
         Theme::brand()},
    };
    return all;
}

SCPreviewDbCard::SCPreviewDbCard(const ApiPath& serviceBase, Session* session, QWidget* parent)
    : QWidget(parent), m_path(PreviewPaths::database(serviceBase)), m_session(session)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The placeholder, the load error and the card share one column; redraw() decides which of
    // them is visible.
    m_placeholder = new Card(std::nullopt, 0, this);
    m_placeholder->setFixedHeight(110);
    outer->addWidget(m_placeholder);
    m_loadError = new StatusLine(this);
    outer->addWidget(m_loadError);

    m_card = new Card(std::nullopt, 0, this);
    m_card->body()->setSpacing(0);
    outer->addWidget(m_card);

    auto* head = new QWidget(m_card);
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(12, 12, 12, 12);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(Label::plain(QStringLiteral("Preview database"), PGFont::system(13, QFont::DemiBold), Theme::text(), head));
    auto* sub = Label::plain(QStringLiteral("What DATABASE_URL and the other database settings point at in a preview."),
                     PGFont::system(11), Theme::faint(), head);
    sub->setWordWrap(true);
    titles->addWidget(sub);
    headRow->addLayout(titles, 1);
    m_spinner = new Spinner(12, head);
    headRow->addWidget(m_spinner, 0, Qt::AlignTop);
    m_card->addContent(head);

    m_saveError = new StatusLine(m_card);
    m_saveError->setContentsMargins(12, 0, 12, 8);
    m_card->addContent(m_saveError);

    // The mode cells, hairlines between them.
    auto* grid = new QWidget(m_card);
    // The hairlines are the grid's own background: it is filled with the border colour, which
    // shows through the top margin of 1 and the gaps of 1 between cells.
    grid->setAutoFillBackground(true);
    Theme::setBackground(grid, Theme::border());
    auto* gridRow = new QHBoxLayout(grid);
    gridRow->setContentsMargins(0, 1, 0, 0);
    gridRow->setSpacing(1);
    for (const Mode& mode : modes()) {
        auto* cell = new SCPreviewDbModeCell(mode.icon, mode.color, mode.title, grid);
        // The object name carries the mode's value, which is how modeCell() finds the cell.
        cell->setObjectName(mode.value);
        const QString value = mode.value;
        connect(cell, &QAbstractButton::clicked, this, [this, value] { chooseMode(value); });
        gridRow->addWidget(cell, 1);
        m_cells.append(cell);
    }
    m_card->addContent(grid);

    m_sourceRule = rule(m_card);
    m_card->addContent(m_sourceRule);
    m_source = new QWidget(m_card);
    auto* sourceCol = new QVBoxLayout(m_source);
    sourceCol->setContentsMargins(12, 12, 12, 12);
    sourceCol->setSpacing(6);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(new PGSymbol(QStringLiteral("cylinder.split.1x2"), Theme::faint(), 11, m_source));
    line->addWidget(Label::plain(QStringLiteral("Database"), PGFont::system(11.5), Theme::muted(), m_source));
    m_menu = new QComboBox(m_source);
    ShownText::setAccessibleName(m_menu, QStringLiteral("Database"));
    m_menu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // QComboBox emits activated only when the user picks an entry, so redraw() setting the index
    // does not start a save. The index is looked up in m_menuIds, which redraw() keeps in the same
    // order as the labels.
    connect(m_menu, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && i < m_menuIds.size())
            chooseSource(m_menuIds.at(i));
    });
    line->addWidget(m_menu);
    line->addStretch(1);
    sourceCol->addLayout(line);
    m_cloneNote = Label::plain(QStringLiteral("Personal columns are anonymised automatically. A copy is billed like any database "
                                      "while its PR is open."),
                       PGFont::system(10.5), Theme::faint(), m_source);
    m_cloneNote->setWordWrap(true);
    sourceCol->addWidget(m_cloneNote);
    m_card->addContent(m_source);

    // Draws the state before any reply, with the placeholder showing, and only then asks the
    // server.
    redraw();
    load();
}

// Only "clone" can be locked. It stays locked until a reply says pro is true; no reply, or a reply
// without the field, counts as locked.
bool SCPreviewDbCard::isLocked(const QString& mode) const
{
    return mode == QLatin1String("clone") && !(m_s && m_s->pro == true);
}

// Takes the first of name, slug and id that is present: a name "orders" with type "postgres" reads
// "orders (postgres)".
QString SCPreviewDbCard::menuLabel(const SCPreviewDb::Db& db)
{
    return db.name.value_or(db.slug.value_or(db.id)) + QStringLiteral(" (") + db.dbType.value_or(QString()) +
           QStringLiteral(")");
}

// Needs a reply that says supported is true and lists at least one database; a missing field
// counts as no. redraw() relies on this check before it dereferences m_s and its databases.
bool SCPreviewDbCard::isCardShown() const
{
    return m_s && m_s->supported == true && m_s->databases && !m_s->databases->isEmpty();
}

QAbstractButton* SCPreviewDbCard::modeCell(const QString& mode) const
{
    for (QAbstractButton* c : m_cells)
        if (c->objectName() == mode)
            return c;
    return nullptr;
}

void SCPreviewDbCard::load()
{
    const auto apply = [this](const Result<SCPreviewDb>& r) {
        if (r.ok()) {
            m_s = r.value();
            // A reply without a mode counts as "shared", and one without a source as the empty id,
            // which is the "Detect" entry of the menu.
            m_mode = r.value().mode.value_or(QStringLiteral("shared"));
            m_sourceId = r.value().sourceId.value_or(QString());
        } else {
            m_err = r.error().textOr(QStringLiteral("Could not load"));
        }
        // Set on failure too, so that the placeholder gives way to the error.
        m_loaded = true;
        redraw();
    };
    // The databases' names are the server's, of any length: a long reply is
    // decoded off the GUI thread.
    const ApiPath path = m_path;
    m_session->api().send(path, this)->then(this, [this, path, apply](const HttpResult& r) {
        API::decodeAside<SCPreviewDb>(path, r, ErrorRule::Client, this, apply);
    });
}

void SCPreviewDbCard::chooseMode(const QString& mode)
{
    if (isLocked(mode) || isSaving())
        return;
    // The mode is changed inside the callback, after save() has noted the old one. No ending step
    // is needed, as save() itself restores the mode on failure.
    save(QJsonObject{{QStringLiteral("mode"), mode}}, [this, mode] { m_mode = mode; }, {});
}

void SCPreviewDbCard::chooseSource(const QString& id)
{
    const QString old = m_sourceId;
    m_sourceId = id;
    // The empty id of the "Detect" entry goes out as JSON null, not as an empty string.
    const QJsonValue value = id.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(id);
    const QPointer<SCPreviewDbCard> self(this);
    // save() restores only the mode, so the source is put back here. This callback runs after
    // success as well, and m_err tells the two apart.
    save(QJsonObject{{QStringLiteral("sourceId"), value}}, [] {}, [self, old] {
        if (self && self->m_err) {
            self->m_sourceId = old;
            self->redraw();
        }
    });
}

void SCPreviewDbCard::save(const QJsonObject& body, const std::function<void()>& apply, std::function<void()> ended)
{
    // Must be read before apply(), which may overwrite m_mode: going from "shared" to "clone", a
    // failure has to return to "shared".
    const QString previous = m_mode;
    apply();
    // A count rather than a flag, because chooseSource() does not wait for an earlier save and two
    // can be under way at once.
    ++m_saves;
    m_err.reset();
    redraw();
    // The choice is the user's: it is sent even when the card goes away.
    const QPointer<SCPreviewDbCard> self(this);
    const ApiPath path = m_path;
    Session* owner = m_session;
    owner->api().send(path, QStringLiteral("PUT"), body, owner)->then(owner, [self, previous, path, ended](const HttpResult& r) {
        // A save can fail in two ways: the request itself gives an error, or API::check() finds
        // one in the reply that arrived.
        const std::optional<APIError> error = r.ok() ? API::check(r.value()) : std::optional<APIError>(r.error());
        if (!self)
            return;
        if (error) {
            self->m_mode = previous;
            self->m_err = error->textOr(QStringLiteral("Could not save"));
            // Lowered before redraw(), which enables the cells again only when no save is under
            // way.
            --self->m_saves;
            self->redraw();
            if (ended)
                ended();
            return;
        }
        const auto apply = [self, ended](const Result<SCPreviewDb>& g) {
            if (!self)
                return;
            // If reading back fails, the user's choice stays on show without an error, since the
            // save before it was accepted.
            if (g.ok()) {
                self->m_s = g.value();
                // A reply without a mode keeps the one just chosen, where load() would fall back
                // to "shared".
                if (g.value().mode)
                    self->m_mode = *g.value().mode;
                self->m_sourceId = g.value().sourceId.value_or(QString());
            }
            --self->m_saves;
            self->redraw();
            if (ended)
                ended();
        };
        // This request belongs to the card, not the session: its result is only for display, while
        // the save had to outlive the card.
        self->m_session->api().send(path, self)->then(self, [self, path, apply](const HttpResult& g) {
            API::decodeAside<SCPreviewDb>(path, g, ErrorRule::Client, self, apply);
        });
    });
}

void SCPreviewDbCard::redraw()
{
    m_placeholder->setVisible(!m_loaded);
    // The error goes here only while no settings have ever been loaded. Once m_s is set, m_err is
    // shown inside the card by m_saveError.
    m_loadError->setVisible(m_loaded && !m_s && m_err);
    m_loadError->setError(m_s ? std::nullopt : m_err);
    const bool card = m_loaded && isCardShown();
    m_card->setVisible(card);
    // A card that takes no room at all (no reply and no error, unsupported,
    // or nothing to choose from).
    if (m_loaded)
        setVisible(card || (!m_s && m_err));
    // Below this line m_s and its databases are dereferenced unchecked, which holds because
    // isCardShown() was true.
    if (!card)
        return;
    m_spinner->setVisible(isSaving());
    m_saveError->setError(m_err);
    for (int i = 0; i < m_cells.size(); ++i) {
        // The cast is sound because the constructor puts nothing but SCPreviewDbModeCell objects
        // into m_cells.
        auto* cell = static_cast<SCPreviewDbModeCell*>(m_cells.at(i));
        const Mode& mode = modes().at(i);
        const bool locked = isLocked(mode.value);
        cell->setSelected(m_mode == mode.value);
        cell->setBody(mode.body + (locked ? QStringLiteral(" Pro plan.") : QString()));
        cell->setEnabled(!locked && !isSaving());
    }
    const bool source = m_mode != QLatin1String("shared");
    m_sourceRule->setVisible(source);
    m_source->setVisible(source);
    m_cloneNote->setVisible(m_mode == QLatin1String("clone"));

    // The leading empty id stands for "Detect", so ids and labels line up: databases a and b give
    // "", a, b, and index 2 picks b. An entry added to one list must be added to the other.
    QList<QString> ids{QString()};
    for (const SCPreviewDb::Db& db : *m_s->databases)
        ids << db.id;
    // Holds back the combo box's signals until the function returns, so refilling it and setting
    // its index notify nobody.
    const QSignalBlocker block(m_menu);
    // The labels are built only when the choices change (the ids name them).
    if (ids != m_menuIds) {
        QStringList labels{QStringLiteral("Detect from the service's variables")};
        for (const SCPreviewDb::Db& db : *m_s->databases)
            labels << menuLabel(db);
        m_menuIds = ids;
        m_menu->clear();
        ShownText::addItems(m_menu, labels);
    }
    // A source that is not among the ids gives -1, which leaves the combo box with nothing
    // selected.
    m_menu->setCurrentIndex(int(m_menuIds.indexOf(m_sourceId)));
}
