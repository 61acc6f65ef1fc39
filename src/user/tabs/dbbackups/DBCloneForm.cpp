/*
 * Collects a name and optional column rules for a copy of a database and starts the copy with one
 * POST. What the user enters ends up in m_state, and refresh() derives the display from it, so a
 * change is made in the state first and shown afterwards. The columns are fetched when
 * anonymisation is switched on; the reply sets the suggested rules and then fills the table model,
 * which is given a pointer to the form's own rules. Replies can arrive after the form is gone, so
 * the callbacks test a QPointer before they touch it.
 */
#include "user/tabs/dbbackups/DBCloneForm.h"
#include "kit/ShownText.h"

#include "core/API.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/database/DBBackupsModel.h"
#include "core/paths/BackupPaths.h"
#include "kit/HeldItems.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/FieldText.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/Label.h"
#include "kit/feedback/StatusLine.h"
#include "kit/frames/RoundedFrame.h"
#include "user/tabs/database/DBInput.h"
#include "user/tabs/database/DBRule.h"
#include "user/tabs/dbbackups/DBBusyIcon.h"
#include "user/tabs/dbbackups/DBCloneColumns.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The whole anonymisation row is one button: the box and two lines.
class AnonToggle : public QAbstractButton {
public:
    // Builds the row from labels laid over a button. The button keeps no checked state: a click is
    // only a request, which the form answers through setAnon() and refresh(), and setOn() then
    // draws the result.
    explicit AnonToggle(QWidget* parent) : QAbstractButton(parent)
    {
        setCheckable(false);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        ShownText::setAccessibleName(this, QStringLiteral("Anonymise personal data in the copy"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        m_box = new Label(this);
        m_box->setFixedSize(14, 14);
        row->addWidget(m_box, 0, Qt::AlignTop);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(2);
        lines->addWidget(Label::plain(QStringLiteral("Anonymise personal data in the copy"),
                                      PGFont::system(12, QFont::Medium), Theme::text(), this));
        Label* sub = Label::plain(QStringLiteral("Rewrites the columns you pick in the new database only. Likely "
                                                  "personal columns are selected for you."),
                                   PGFont::system(11), Theme::faint(), this);
        sub->setWordWrap(true);
        lines->addWidget(sub);
        row->addLayout(lines, 1);
        // With the labels transparent to the mouse, a press, hover or release anywhere in the row
        // lands on the button itself.
        for (Label* l : findChildren<Label*>())
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        setOn(false);
    }
    void setOn(bool on)
    {
        m_on = on;
        m_box->setPixmap(Icons::pixmap(on ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"),
                                       on ? Theme::brand() : Theme::muted(), 13, devicePixelRatioF()));
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // QAbstractButton leaves painting to its subclasses and the labels draw themselves, so only
    // the keyboard focus ring remains to be drawn here.
    void paintEvent(QPaintEvent*) override
    {
        if (!hasFocus())
            return;
        QPainter p(this);
        Theme::drawRounded(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, QColor(), Theme::borderStrong());
    }

private:
    Label* m_box;
    bool m_on = false;
};

} // namespace

// The request path is taken from the model once, so later requests do not need the model to be
// alive. The table model receives the address of m_state.rules; this works because m_state is
// declared before m_columns, and because new rules are assigned into the same member.
DBCloneForm::DBCloneForm(Session* session, DBBackupsModel* model, const QString& dbName, const QString& dbType,
                         std::function<void()> onDone, std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent), m_session(session), m_model(model), m_base(model ? model->base() : ApiPath()),
      m_dbType(dbType), m_onDone(std::move(onDone)), m_onCancel(std::move(onCancel)),
      m_columns(new DBCloneColumns(&m_state.rules, this))
{
    m_state.name = dbName + QStringLiteral("-copy");
    setAttribute(Qt::WA_StyledBackground, true);
    Theme::setBackground(this, Theme::alpha(Theme::raised(), 0.3));
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);

    m_err = new StatusLine(this);
    column->addWidget(m_err);

    auto* nameBlock = new QVBoxLayout;
    nameBlock->setSpacing(4);
    nameBlock->addWidget(Label::plain(QStringLiteral("Name of the new database"), PGFont::system(11, QFont::Medium),
                                      Theme::faint(), this));
    m_name = new DBInput(false, QString(), this);
    ShownText::setAccessibleName(m_name, QStringLiteral("Name of the new database"));
    m_name->setMaximumWidth(320);
    FieldText::setTooLong(m_name, FieldText::TooLong::Replace);
    FieldText::fill(m_name, m_state.name);
    connect(m_name, &QLineEdit::textEdited, this, [this] { setName(FieldText::value(m_name)); });
    nameBlock->addWidget(m_name);
    column->addLayout(nameBlock);

    // For other database types none of these widgets is made and their pointers stay null, which
    // refresh() tests. m_count, m_placeholder and m_view are created together with m_picker, so
    // the test of m_picker covers them too.
    if (offersAnonymisation()) {
        auto* toggle = new AnonToggle(this);
        connect(toggle, &QAbstractButton::clicked, this, [this] { setAnon(!m_state.anon); });
        column->addWidget(toggle);
        m_anonRow = toggle;

        // The column picker.
        m_picker = new RoundedFrame(6, QColor(), Theme::border(), this);
        m_picker->setObjectName(QStringLiteral("picker"));
        auto* pick = new QVBoxLayout(m_picker);
        pick->setContentsMargins(1, 1, 1, 1);
        pick->setSpacing(0);
        auto* head = new QWidget(m_picker);
        head->setFixedHeight(30);
        head->setAutoFillBackground(true);
        Theme::setBackground(head, Theme::alpha(Theme::canvas(), 0.6));
        auto* headRow = new QHBoxLayout(head);
        headRow->setContentsMargins(10, 0, 10, 0);
        headRow->setSpacing(6);
        auto* glass = new Label(head);
        glass->setPixmap(Icons::pixmap(QStringLiteral("magnifyingglass"), Theme::faint(), 10, devicePixelRatioF()));
        headRow->addWidget(glass);
        auto* filter = new QLineEdit(head);
        filter->setFrame(false);
        ShownText::setPlaceholder(filter, QStringLiteral("Filter columns"));
        ShownText::setAccessibleName(filter, QStringLiteral("Filter columns"));
        filter->setFont(PGFont::system(11));
        Theme::setRole(filter, QPalette::Base, Qt::transparent);
        connect(filter, &QLineEdit::textEdited, this, &DBCloneForm::setFilter);
        headRow->addWidget(filter, 1);
        m_count = Label::plain(QString(), PGFont::system(11), Theme::muted(), head);
        headRow->addWidget(m_count);
        pick->addWidget(head);
        pick->addWidget(new DBRule(false, m_picker));
        m_placeholder = Label::plain(QString(), PGFont::system(11), Theme::faint(), m_picker);
        m_placeholder->setContentsMargins(12, 12, 12, 12);
        pick->addWidget(m_placeholder);
        m_view = new QTableView(m_picker);
        // The view holds the slices of the columns' names and types; the
        // model keeps them whole for the rules and the request.
        HeldItems::show(m_view, m_columns);
        m_view->setItemDelegate(new DBCloneColumnDelegate(m_view));
        m_view->horizontalHeader()->hide();
        m_view->verticalHeader()->hide();
        m_view->verticalHeader()->setDefaultSectionSize(28);
        // A header has sections only once its view has a model, so the settings per column come
        // after HeldItems::show().
        m_view->horizontalHeader()->setSectionResizeMode(DBCloneColumns::Name, QHeaderView::Stretch);
        m_view->horizontalHeader()->setSectionResizeMode(DBCloneColumns::Type, QHeaderView::Fixed);
        m_view->horizontalHeader()->setSectionResizeMode(DBCloneColumns::Strategy, QHeaderView::Fixed);
        m_view->setColumnWidth(DBCloneColumns::Type, 90);
        m_view->setColumnWidth(DBCloneColumns::Strategy, 128);
        m_view->setShowGrid(false);
        m_view->setFrameShape(QFrame::NoFrame);
        m_view->setSelectionMode(QAbstractItemView::NoSelection);
        m_view->setEditTriggers(QAbstractItemView::AllEditTriggers);
        m_view->setMaximumHeight(260);
        ShownText::setAccessibleName(m_view, QStringLiteral("Columns"));
        Theme::setRole(m_view, QPalette::Base, Theme::surface());
        connect(m_columns, &DBCloneColumns::rulesChanged, this, &DBCloneForm::refresh);
        pick->addWidget(m_view);
        column->addWidget(m_picker);
    }

    auto* footer = new QHBoxLayout;
    footer->setSpacing(8);
    Label* note = Label::plain(QStringLiteral("The source is only read. The copy is a new database with its own "
                                               "credentials and billing."),
                                PGFont::system(11), Theme::faint(), this);
    note->setWordWrap(true);
    footer->addWidget(note, 1);
    auto* cancel = new GhostButton(QStringLiteral("Cancel"), this);
    connect(cancel, &QAbstractButton::clicked, this, &DBCloneForm::cancel);
    footer->addWidget(cancel);
    m_clone = new GhostButton(QStringLiteral("Clone"), this);
    m_cloneBusy = new DBBusyIcon(m_clone, QStringLiteral("doc.on.doc"), Theme::text(), 5);
    connect(m_clone, &QAbstractButton::clicked, this, &DBCloneForm::start);
    footer->addWidget(m_clone);
    column->addLayout(footer);
    refresh();
}

bool DBCloneForm::offersAnonymisation() const
{
    return m_dbType == QLatin1String("postgresql") || m_dbType == QLatin1String("mysql");
}

// Both the button's enabled state and start() ask this, so a call from code meets the same
// conditions as a click. A name of blanks and tabs counts as empty. With anonymisation on, zero
// picked columns give false and one gives true; with it off the picks do not matter.
bool DBCloneForm::canClone() const
{
    if (m_state.busy || Text::trimSpaceTab(m_state.name).isEmpty())
        return false;
    return !m_state.anon || !m_state.rules.picked().isEmpty();
}

void DBCloneForm::setName(const QString& name)
{
    m_state.name = name;
    FieldText::show(m_name, name);
    refresh();
}

void DBCloneForm::setAnon(bool on)
{
    if (!offersAnonymisation())
        return;
    m_state.anon = on;
    // Columns already held are not read again, so switching off and on keeps the earlier picks. A
    // failed read leaves cols unset, and the next switch to on asks again.
    if (on && !m_state.cols)
        loadColumns();
    refresh();
}

// The filter narrows the rows on view, while the count and the request come from the rules, so a
// picked column that is filtered out still counts.
void DBCloneForm::setFilter(const QString& q)
{
    m_state.q = q;
    m_columns->setFilter(q);
    refresh();
}

// The rule is changed outside the table model, so the same columns are handed to the model again
// to bring the table up to date. Before the columns have arrived it gets an empty list.
void DBCloneForm::setRule(const QString& table, const QString& column, const QString& strategy)
{
    m_state.rules.set(table, column, strategy);
    m_columns->setColumns(m_state.cols.value_or(QList<DBAnonColumn>()));
    refresh();
}

// Starts from the suggested rules, which replace whatever rules were held. columnsFinished follows
// a success and a failure alike, after refresh(), so a listener sees the settled state.
void DBCloneForm::loadColumns()
{
    if (!m_session)
        return;
    QPointer<DBCloneForm> self(this);
    m_session->api().getAside<DBAnonColumns>(BackupPaths::columns(m_base),
                                 m_session, [self](const Result<DBAnonColumns>& r) {
                                     if (!self)
                                         return;
                                     if (r.ok()) {
                                         self->m_state.cols = r.value().columns;
                                         // The rules go first: the model has only a pointer to
                                         // them, so setColumns() must find the suggestions already
                                         // in place.
                                         self->m_state.rules = DBCloneRules::suggested(r.value().columns);
                                         self->m_columns->setColumns(r.value().columns);
                                     } else {
                                         const QString t = r.error().text();
                                         self->m_state.err = t.isEmpty() ? QStringLiteral("Could not read columns") : t;
                                     }
                                     self->refresh();
                                     emit self->columnsFinished();
                                 }, ErrorRule::Database);
}

// canClone() is false while busy, so setting busy before the call keeps a second press from
// sending another POST.
void DBCloneForm::start()
{
    if (!canClone() || !m_session)
        return;
    m_state.busy = true;
    m_state.err.reset();
    refresh();
    // The clone runs to its end when the form closes; its success still
    // reaches the card.
    QPointer<DBCloneForm> self(this);
    // A copy of the callback, because m_onDone goes away with the form while the reply still has
    // to run it.
    std::function<void()> onDone = m_onDone;
    m_session->api().call<HttpReply>(BackupPaths::clone(m_base), QStringLiteral("POST"),
                m_state.rules.body(m_state.name, m_state.anon), m_session,
                [self, onDone](const Result<HttpReply>& r) {
                    if (r.ok()) {
                        if (self) {
                            self->m_state.busy = false;
                            emit self->cloneFinished();
                        }
                        if (onDone)
                            onDone();
                        return;
                    }
                    if (!self)
                        return;
                    // The form stays open with its name and rules as they were, and clearing busy
                    // before refresh() enables Clone for another try. An error without text gets a
                    // general sentence instead of a blank line.
                    const QString t = r.error().text();
                    self->m_state.err = t.isEmpty() ? QStringLiteral("Could not start the clone") : t;
                    self->m_state.busy = false;
                    self->refresh();
                    emit self->cloneFinished();
                }, ErrorRule::Database);
}

// Only tells the owner. The owner must not delete the form on the spot, since this runs inside the
// click handling of the form's own button.
void DBCloneForm::cancel()
{
    if (m_onCancel)
        m_onCancel();
}

void DBCloneForm::refresh()
{
    m_err->setError(m_state.err);
    // The toggle's class is in an unnamed namespace, so the header can hold it only as a QWidget.
    // The cast holds because m_anonRow is never given anything but an AnonToggle.
    if (m_anonRow)
        static_cast<AnonToggle*>(m_anonRow)->setOn(m_state.anon);
    if (m_picker) {
        m_picker->setVisible(m_state.anon);
        m_count->setText(QString::number(m_state.rules.picked().size()) + QStringLiteral(" selected"));
        const bool loaded = m_state.cols.has_value();
        // Once the columns are loaded, zero rows means that nothing passes the filter, and the
        // placeholder takes the table's place.
        const bool none = loaded && m_columns->rowCount() == 0;
        m_placeholder->setText(!loaded ? QStringLiteral("Reading columns\u2026") : QStringLiteral("No columns match."));
        m_placeholder->setVisible(!loaded || none);
        m_view->setVisible(loaded && !none);
        if (loaded && !none)
            m_view->setFixedHeight(std::min(260, 28 * m_columns->rowCount() + 2));
    }
    m_cloneBusy->setBusy(m_state.busy);
    m_clone->setEnabled(canClone());
}
