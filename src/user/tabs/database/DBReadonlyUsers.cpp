/*
 * Shows the read-only logins of one database and sends the requests that list, create and delete
 * them. The state lives in plain fields, and two methods turn it into widgets: refresh() for the
 * form, the create button and the status line, rebuildList() for the rows. Code that changes a
 * field calls the one that shows it, or both. A create or a delete that succeeds ends with a
 * reload, so the rows come from the server's list and are not edited in place. The session may go
 * away first, so it is held by a QPointer and checked before each request.
 */
#include "user/tabs/database/DBReadonlyUsers.h"

#include "core/API.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/database/DBFmt.h"
#include "core/API.h"
#include "core/paths/DatabasePaths.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGIcon.h"
#include "kit/feedback/Empty.h"
#include "kit/feedback/LoadingRow.h"
#include "kit/feedback/Pill.h"
#include "kit/feedback/Spinner.h"
#include "kit/feedback/StatusLine.h"
#include "user/tabs/database/DBAsk.h"
#include "user/tabs/database/DBInput.h"
#include "user/tabs/database/DBValueField.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The connection string of a row: the value field on the input fill.
class ConnectionBox : public RoundedFrame {
public:
    // The 1 px margins keep the field inside the frame's border, which it would otherwise cover.
    ConnectionBox(DBValueField* field, QWidget* parent) : RoundedFrame(6, DBInput::fill(), Theme::border(), parent)
    {
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(1, 1, 1, 1);
        l->addWidget(field);
    }
};

// One user: the canvas colour at half opacity, 8 px corners, 1 px border.
class UserRow : public RoundedFrame {
public:
    explicit UserRow(QWidget* parent) : RoundedFrame(8, Theme::alpha(Theme::canvas(), 0.5), Theme::border(), parent) {}
};

// Makes a fixed square label with a tinted symbol. The pixel ratio is read from the parent, so the
// parent must not be null.
Label* symbolLabel(const QString& name, const QColor& tone, qreal px, QWidget* parent)
{
    auto* l = new Label(parent);
    const int size = PGFont::symbolPx(px);
    l->setPixmap(Icons::pixmap(name, tone, size, parent->devicePixelRatioF()));
    l->setFixedSize(size, size);
    return l;
}

} // namespace

// Builds the header, the hidden form, the status line and the list area, then fills them from the
// fields' initial values and asks for the users.
DBReadonlyUsers::DBReadonlyUsers(Session* session, const ApiPath& base, QWidget* parent)
    : RoundedFrame(parent), m_session(session), m_base(base)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);

    // Header.
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(symbolLabel(QStringLiteral("checkmark.shield"), Theme::ok(), 12, this));
    head->addWidget(Label::plain(QStringLiteral("Read-only users"), PGFont::system(13, QFont::DemiBold), Theme::text(), this));
    Label* sub = Label::plain(QStringLiteral("SELECT-only logins, safe to share"), PGFont::system(11), Theme::faint(), this);
    // With the Ignored policy the subtitle's text does not set a minimum width for the card; it
    // takes what the title and the button leave.
    sub->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    head->addWidget(sub, 1);
    m_new = new GhostButton(QStringLiteral("New"), this);
    m_new->setIcon(Icons::get(QStringLiteral("plus"), Theme::text()));
    connect(m_new, &QAbstractButton::clicked, this, &DBReadonlyUsers::toggleForm);
    head->addWidget(m_new);
    column->addLayout(head);

    // The form.
    m_form = new QWidget(this);
    auto* form = new QHBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(8);
    m_input = new DBInput(false, QStringLiteral("Label (optional, e.g. analytics)"), m_form);
    // textEdited fires for typing but not for setText(), so setLabel() does not come back through
    // here.
    connect(m_input, &QLineEdit::textEdited, this, [this](const QString& t) { m_label = t; });
    connect(m_input, &QLineEdit::returnPressed, this, &DBReadonlyUsers::create);
    form->addWidget(m_input, 1);
    m_create = new GhostButton(QStringLiteral("Create"), m_form);
    m_create->setIcon(Icons::get(QStringLiteral("key"), Theme::text()));
    m_createSpin = new Spinner(12, m_create);
    // The spinner is a child of the button placed by hand, not by a layout. refresh() takes the
    // key icon away while the spinner shows.
    m_createSpin->move(10, 7);
    m_createSpin->hide();
    connect(m_create, &QAbstractButton::clicked, this, &DBReadonlyUsers::create);
    form->addWidget(m_create);
    column->addWidget(m_form);

    m_status = new StatusLine(this);
    column->addWidget(m_status);

    m_list = new QWidget(this);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(8);
    column->addWidget(m_list);

    // These come after all the widgets are made, because refresh() and rebuildList() use them
    // without a null check. They show the closed form and the loading row until load() gets its
    // reply.
    refresh();
    rebuildList();
    load();
}

void DBReadonlyUsers::load()
{
    reload({});
}

// Fetches the list and redraws the card. `then` runs on success and on failure, after the redraw
// and before the "load" signal, so a successful create emits "create" first and "load" second.
// After a failure the earlier users stay in the list and the error goes to the status line.
void DBReadonlyUsers::reload(std::function<void()> then)
{
    if (!m_session)
        return;
    const ApiPath path = DatabasePaths::users(m_base);
    m_session->api().getAside<DBUserList>(path, this,
                              [this, then](const Result<DBUserList>& r) {
                                  if (r.ok())
                                      m_users = r.value().users; // the error line stays as it was
                                  else
                                      m_error = r.error().text();
                                  // Nothing sets this back to true, so the loading row belongs to
                                  // the first load; later reloads keep the old rows in view until
                                  // the reply.
                                  m_loading = false;
                                  rebuildList();
                                  refresh();
                                  if (then)
                                      then();
                                  emit actionFinished(QStringLiteral("load"));
                              }, ErrorRule::Database);
}

void DBReadonlyUsers::toggleForm()
{
    m_showForm = !m_showForm;
    refresh();
    if (m_showForm)
        m_input->setFocus();
}

// Sets the field and the input together. The comparison avoids a needless setText(), which would
// move the cursor to the end and drop the undo history.
void DBReadonlyUsers::setLabel(const QString& label)
{
    m_label = label;
    if (m_input->text() != label)
        m_input->setText(label);
}

// Posts a new user, then reloads the list. Both the button and the Return key lead here, so the
// guard is needed even though refresh() disables the button.
void DBReadonlyUsers::create()
{
    if (m_creating || !m_session)
        return; // one create at a time
    m_creating = true;
    // The last action's error and success message are cleared first, so the status line does not
    // show an old result beside the new request.
    m_error.reset();
    m_done.reset();
    refresh();

    const QString trimmed = Text::trimSpaceTab(m_label);
    // An empty label is left out of the body: "analytics" sends {"label": "analytics"}, while an
    // untouched input sends {}.
    QJsonObject body;
    if (!trimmed.isEmpty())
        body.insert(QStringLiteral("label"), trimmed);
    // The session owns the request: it finishes when the card is gone.
    QPointer<DBReadonlyUsers> self(this);
    m_session->api().call<DBUserCreated>(DatabasePaths::users(m_base), QStringLiteral("POST"), body, m_session.data(),
        [self](const Result<DBUserCreated>& r) {
            if (!self)
                return;
            // On failure the form stays open with its label, so the user can try again without
            // typing it anew.
            if (!r.ok()) {
                self->m_error = r.error().text();
                self->m_creating = false;
                self->refresh();
                emit self->actionFinished(QStringLiteral("create"));
                return;
            }
            // The success message is shown before the reload. m_creating stays set until the
            // reload ends, so another create cannot start before the list has been fetched again.
            self->m_done = QStringLiteral("Read-only user created: ") + r.value().user.username;
            self->setLabel(QString());
            self->m_showForm = false;
            self->refresh();
            self->reload([self] {
                if (!self)
                    return;
                self->m_creating = false;
                self->refresh();
                emit self->actionFinished(QStringLiteral("create"));
            });
        }, ErrorRule::Database);
}

// Asks for confirmation, and remove() runs from the dialog's action. The user is captured by value
// because a reload can replace m_users while the question is open.
void DBReadonlyUsers::askRemove(const DBUserInfo& user)
{
    DBAsk ask;
    ask.title = QStringLiteral("Delete read-only user \"%1\"?").arg(user.username);
    ask.message = QStringLiteral("Anything using its connection string will lose access.");
    ask.button = QStringLiteral("Delete");
    ask.destructive = true;
    ask.run = [this, user] { remove(user); };
    DBAsk::present(this, ask, this);
}

// Deletes without asking; askRemove() is the way in for the user. The id in m_deleting makes
// makeRow() put a spinner in place of that row's trash button until the request, and the reload
// after a success, have ended.
void DBReadonlyUsers::remove(const DBUserInfo& user)
{
    if (!m_session)
        return;
    m_deleting = user.id;
    m_error.reset();
    m_done.reset();
    refresh();
    rebuildList();
    QPointer<DBReadonlyUsers> self(this);
    // The id is escaped; an id the client cannot send ("", "." or "..")
    // fails with nothing sent.
    m_session->api().call<HttpReply>(DatabasePaths::user(m_base, user.id), QStringLiteral("DELETE"),
                std::nullopt, m_session.data(), [self](const Result<HttpReply>& r) {
                    if (!self)
                        return;
                    // The shared ending for both outcomes. m_deleting must be cleared before
                    // rebuildList(), since makeRow() reads it; if the row is still in the list, it
                    // gets its trash button back.
                    const auto finish = [self] {
                        if (!self)
                            return;
                        self->m_deleting.reset();
                        self->refresh();
                        self->rebuildList();
                        emit self->actionFinished(QStringLiteral("remove"));
                    };
                    if (!r.ok()) {
                        self->m_error = r.error().text();
                        finish();
                        return;
                    }
                    // reload() redraws once with m_deleting still set, then calls finish, which
                    // redraws without it.
                    self->reload(finish);
                }, ErrorRule::Database);
}

// Brings the form, the create button and the status line in step with the fields. It leaves the
// rows alone, so a change to m_users, m_loading or m_deleting needs rebuildList() too.
void DBReadonlyUsers::refresh()
{
    m_form->setVisible(m_showForm);
    m_create->setEnabled(!m_creating);
    m_create->setIcon(m_creating ? QIcon() : Icons::get(QStringLiteral("key"), Theme::text()));
    m_createSpin->setVisible(m_creating);
    m_status->setStatus(m_error, m_done);
}

// Throws away what the list area holds and fills it again with one of three things: the loading
// row, the empty note or a row for each user.
void DBReadonlyUsers::rebuildList()
{
    // Direct children are enough, as each takes its own children with it. deleteLater() keeps a
    // widget alive until control is back in the event loop, so it is taken out of the layout and
    // hidden now, or it would show among the new rows.
    for (QWidget* w : m_list->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        m_listLayout->removeWidget(w);
        w->hide();
        w->deleteLater();
    }
    m_rows.clear();
    // Checked before the empty list: m_users is also empty until the first reply, and the note
    // would then say that there are no users.
    if (m_loading) {
        m_listLayout->addWidget(new LoadingRow({QMargins(0, 8, 0, 8), 12, Theme::faint(), false, {}, 6, 11},
                                               QStringLiteral("Loading…"), m_list));
        return;
    }
    if (m_users.isEmpty()) {
        m_listLayout->addWidget(
            new Empty(QStringLiteral("No read-only users yet. Create one to share safe, SELECT-only access."), m_list));
        return;
    }
    for (const DBUserInfo& u : m_users) {
        QWidget* row = makeRow(u);
        m_listLayout->addWidget(row);
        m_rows.append(row);
    }
}

// Builds one user's row from the record and m_deleting: a line with the name, pills and the delete
// control, then the connection string in its box.
QWidget* DBReadonlyUsers::makeRow(const DBUserInfo& user)
{
    auto* row = new UserRow(m_list);
    // The id as object name lets a row be found by its user.
    row->setObjectName(user.id);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);

    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(symbolLabel(QStringLiteral("eye"), Theme::ok(), 10, row));
    Label* name = Label::plain(user.username, PGFont::mono(11), Theme::text(), row);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(name);
    if (user.label && !user.label->isEmpty())
        line->addWidget(new Pill(*user.label, Theme::muted(), row));
    line->addWidget(new Pill(QStringLiteral("read-only"), Theme::ok(), row));
    line->addStretch(1);
    if (m_deleting && *m_deleting == user.id) {
        line->addWidget(new Spinner(12, row));
    } else {
        auto* trash = new PGIcon(QStringLiteral("trash"), Theme::muted(), QStringLiteral("Delete"),
                                 [this, user] { askRemove(user); }, row);
        trash->setObjectName(QStringLiteral("delete"));
        trash->setFixedSize(20, 20);
        line->addWidget(trash);
    }
    column->addLayout(line);

    // A user without a connection string still gets the field, with an empty value.
    const QString cs = user.connectionString.value_or(QString());
    auto* field = new DBValueField(std::nullopt, cs, true, DBFmt::maskURL(cs), row);
    column->addWidget(new ConnectionBox(field, row));
    return row;
}
