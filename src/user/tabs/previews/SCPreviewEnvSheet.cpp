/*
 * Edits the environment variables of one preview in a dialog, as painted rows or as one text.
 * State sits in members of the sheet; actions change them and call redraw, which refreshes pages,
 * buttons and error line, and the rows when their data changed. PreviewEnvRows keeps a copy of the
 * list but asks the sheet for shown values and reveal state, and reports presses through onPress.
 * Adding and the raw save reload the list after success, while a delete edits it in place.
 * Requests that change data run in the context of m_owner, so their replies check that the sheet
 * still exists.
 */
#include "user/tabs/previews/SCPreviewEnvSheet.h"
#include "kit/ShownText.h"

#include "core/Call.h"
#include "core/paths/PreviewPaths.h"
#include "kit/Confirmer.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/Label.h"
#include "kit/controls/PrimaryButton.h"
#include "kit/feedback/Empty.h"
#include "kit/feedback/PlainTip.h"
#include "kit/feedback/Spinner.h"
#include "kit/feedback/StatusLine.h"
#include "user/tabs/previews/SCPreviewEnvText.h"
#include "kit/feedback/PGTag.h"
#include "kit/controls/PGCheckRow.h"
#include "kit/controls/PGField.h"
#include "kit/controls/PGPlainButton.h"
#include "kit/controls/PGTextArea.h"
#include "kit/frames/RoundedFrame.h"
#include "kit/frames/ViewFrame.h"
#include "kit/controls/ButtonLook.h"
#include "user/tabs/servicecore/SCSpinner.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include "kit/ScrollRows.h"
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The mask has a fixed length, so it does not give away how long the secret is.
const QString Masked = QStringLiteral("••••••••");

QToolButton* modeButton(const QString& title, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(ShownText::held(title));
    b->setAutoRaise(true);
    b->setFixedHeight(22);
    b->setFont(PGFont::system(11));
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

void styleMode(QToolButton* b, bool active)
{
    ButtonLook::Look look;
    look.text = active ? Theme::text() : Theme::muted();
    if (active)
        look.fill = Theme::raised();
    look.radius = 5;
    look.padding = QMargins(10, 0, 10, 0);
    look.disabledText = Theme::alpha(Theme::muted(), 0.4);
    ButtonLook::apply(b, look);
}

QWidget* envRule(QWidget* parent)
{
    auto* r = new QWidget(parent);
    r->setFixedHeight(1);
    r->setAutoFillBackground(true);
    Theme::setBackground(r, Theme::border());
    return r;
}

} // namespace

// The variables as painted rows (kit/ScrollRows): the list is the server's,
// so only the rows in view are laid out, painted and read aloud. Each row,
// in its rounded, faintly raised box: the key, the value as shown (a hidden
// secret masked) with the eye of a secret, the "Secret" tag, and the delete
// button. A press names the variable and the button ("eye", "delete").
class PreviewEnvRows : public ScrollRows {
public:
    // Each row is 56 high, Box plus Gap. Painting and the button rectangles stay within the upper
    // 50, and the rest separates the rows.
    static constexpr int Box = 50;
    static constexpr int Gap = 6;

    explicit PreviewEnvRows(SCPreviewEnvSheet* sheet, QWidget* parent) : ScrollRows(parent), m_sheet(sheet)
    {
        setObjectName(QStringLiteral("envRows"));
        ShownText::setAccessibleName(this, QStringLiteral("Environment variables"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setMaxVisibleHeight(-1);
    }
    std::function<void(const SCPreviewEnv&, const QString&)> onPress;
    void setVars(const QList<SCPreviewEnv>& vars, const QSet<QString>& deleting)
    {
        m_vars = vars;
        m_deleting = deleting;
        setSpinning(!deleting.isEmpty());
        reset();
    }
    int indexOf(const QString& id) const
    {
        for (int i = 0; i < m_vars.size(); ++i)
            if (m_vars.at(i).id == id)
                return i;
        return -1;
    }
    // Gives the part number that pressed expects for a button. Part 0 is the row itself, so
    // buttons count from 1: on a secret row eye is 1 and delete is 2, on a plain row delete is 1
    // and eye gives -1.
    int partOf(int row, const QString& key) const
    {
        const QList<Button> all = buttons(row, viewport()->width());
        for (int k = 0; k < all.size(); ++k)
            if (all.at(k).key == key)
                return k + 1;
        return -1;
    }
    QSize sizeHint() const override { return {400, 200}; }
    QSize minimumSizeHint() const override { return {100, 60}; }

protected:
    int rowCount() const override { return int(m_vars.size()); }
    int rowHeight(int) const override { return Box + Gap; }
    QList<Part> partsOf(int row, int width) const override
    {
        const SCPreviewEnv& v = m_vars.at(row);
        QList<Part> out;
        // The row comes first and the buttons follow in the order of buttons(); partOf and pressed
        // rely on that order. The value text comes from the sheet, so a hidden secret is announced
        // as its mask.
        out << Part{QRect(0, 0, width, Box), ShownText::held(v.key),
                    ShownText::held(m_sheet->shownValue(v.id)) + (v.secret() ? QStringLiteral(" · Secret") : QString()), {},
                    QAccessible::ListItem, false};
        for (const Button& b : buttons(row, width)) {
            Part part{b.rect, b.name, {}, b.tip, QAccessible::Button, true};
            part.enabled = b.enabled;
            out << part;
        }
        return out;
    }
    void paintRow(QPainter& p, int row, const QRect& rect) override
    {
        const SCPreviewEnv& v = m_vars.at(row);
        const QRect box(rect.left(), rect.top(), rect.width(), Box);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::alpha(Theme::raised(), 0.6));
        p.drawRoundedRect(QRectF(box), 6, 6);
        p.restore();
        // The helpers work in row coordinates that start at 0, so each rectangle is moved by the
        // row's top left corner before painting.
        const QList<Button> all = buttons(row, rect.width());
        const QRect texts = textRect(rect.width()).translated(rect.topLeft());
        const QFontMetrics keyFm(PGFont::mono(11.5));
        p.setFont(PGFont::mono(11.5));
        p.setPen(Theme::text());
        p.drawText(QRect(texts.left(), texts.top(), texts.width(), 16), Qt::AlignLeft | Qt::AlignVCenter,
                   ShownText::elided(keyFm, v.key, Qt::ElideRight, texts.width()));
        p.setFont(PGFont::mono(11));
        p.setPen(Theme::faint());
        p.drawText(valueRect(v, rect.width()).translated(rect.topLeft()), Qt::AlignLeft | Qt::AlignVCenter, shownValue(v, rect.width()));
        if (v.secret()) {
            const QRect tag = tagRect(rect.width()).translated(rect.topLeft());
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Theme::alpha(Theme::warn(), 0.5));
            p.setBrush(Theme::alpha(Theme::warn(), 0.12));
            p.drawRoundedRect(QRectF(tag).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
            p.setFont(PGFont::system(9.5, QFont::Medium));
            p.setPen(Theme::warn());
            p.drawText(tag, Qt::AlignCenter, QStringLiteral("Secret"));
            p.restore();
        }
        for (const Button& b : all) {
            const QRect r = b.rect.translated(rect.topLeft());
            if (b.busy)
                paintSpinner(p, r.adjusted(5, 5, -5, -5), Theme::muted());
            else
                paintIconButton(p, r, b.symbol, Theme::muted(), b.key == QLatin1String("eye") ? 10 : 11, b.enabled);
        }
    }
    void pressed(int row, int part) override
    {
        // Rebuilds the buttons to map the part back: part 2 is all.at(1). Part 0, an unknown part
        // and a disabled button do nothing.
        const QList<Button> all = buttons(row, viewport()->width());
        if (part >= 1 && part <= all.size() && all.at(part - 1).enabled && onPress)
            onPress(m_vars.at(row), all.at(part - 1).key);
    }

private:
    struct Button {
        QString key, symbol, name, tip;
        QRect rect;
        bool enabled = true;
        bool busy = false;
    };
    static QRect tagRect(int width)
    {
        // Counted from the right: 8 margin, 24 delete button, 8 gap, then the tag with 12 of
        // padding. In a row 500 wide, a text of 31 gives w = 43 and a tag from x 417 up to 460,
        // with the delete button at 468.
        const int w = QFontMetrics(PGFont::system(9.5, QFont::Medium)).horizontalAdvance(QStringLiteral("Secret")) + 12;
        return QRect(width - 8 - 24 - 8 - w, Box / 2 - 9, w, 18);
    }
    // Reserves the tag's room on plain rows too, so the text area has the same width in each row.
    // With a tag of 43 in a row of 500, 500 - 40 - 43 - 16 = 401, which ends 8 before the tag; a
    // very narrow row still gets 40.
    QRect textRect(int width) const { return QRect(8, 8, std::max(40, width - 8 - 24 - 8 - tagRect(width).width() - 16), Box - 16); }
    QString shownValue(const SCPreviewEnv& v, int width) const
    {
        const QRect t = textRect(width);
        // A secret leaves 26 free for the eye, its width of 20 plus the gap of 6. Plain values
        // lose their middle so that both ends stay readable, secrets lose their end.
        return ShownText::elided(QFontMetrics(PGFont::mono(11)), m_sheet->shownValue(v.id),
                                 v.secret() ? Qt::ElideRight : Qt::ElideMiddle, t.width() - (v.secret() ? 26 : 0));
    }
    QRect valueRect(const SCPreviewEnv& v, int width) const
    {
        const QRect t = textRect(width);
        // Shrinks to the drawn text, so the eye sits right after the value and moves when it is
        // revealed. A text 100 wide gives w = 102, a right() of 109 and an eye starting at x 115.
        const int w = ShownText::advance(QFontMetrics(PGFont::mono(11)), shownValue(v, width)) + 2;
        return QRect(t.left(), t.top() + 18, std::min(w, t.width()), 16);
    }
    // The one place that decides which buttons a row has, with their rectangles and states.
    // Painting, partsOf, partOf and pressed each build the list from here, so what is seen, read
    // aloud and pressed agrees as long as they pass the same width.
    QList<Button> buttons(int row, int width) const
    {
        const SCPreviewEnv& v = m_vars.at(row);
        QList<Button> out;
        if (v.secret()) {
            const bool revealed = m_sheet->shown().contains(v.id);
            const QRect value = valueRect(v, width);
            const QString name = revealed ? QStringLiteral("Hide value") : QStringLiteral("Show value");
            out << Button{QStringLiteral("eye"), revealed ? QStringLiteral("eye.slash") : QStringLiteral("eye"), name, name,
                          QRect(value.right() + 6, value.center().y() - 10, 20, 20)};
        }
        // While its delete runs the button is both disabled and busy; it stays in the list, so the
        // part numbers do not shift.
        const bool busy = m_deleting.contains(v.id);
        out << Button{QStringLiteral("delete"), QStringLiteral("trash"), QStringLiteral("Delete ") + ShownText::held(v.key),
                      QStringLiteral("Delete"), QRect(width - 8 - 24, Box / 2 - 12, 24, 24), !busy, busy};
        return out;
    }

    SCPreviewEnvSheet* m_sheet;
    QList<SCPreviewEnv> m_vars;
    QSet<QString> m_deleting;
};

namespace {

} // namespace

SCPreviewEnvSheet::SCPreviewEnvSheet(const API& api, const ApiPath& preview, qint64 prNumber, QObject* owner,
                                     std::function<void()> close, QWidget* parent)
    : QDialog(parent), m_api(api), m_preview(preview), m_owner(owner), m_close(std::move(close))
{
    const QString title = QStringLiteral("Environment Variables - PR #") + QString::number(prNumber);
    ShownText::setWindowTitle(this, title);
    setWindowModality(Qt::WindowModal);
    setFixedSize(560, 520);
    setAutoFillBackground(true);
    Theme::setBackground(this, Theme::surface());

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(12);

    auto* head = new QHBoxLayout;
    head->setSpacing(4);
    head->addWidget(Label::plain(title, PGFont::system(14, QFont::DemiBold), Theme::text(), this));
    head->addStretch(1);
    m_listMode = modeButton(QStringLiteral("List"), this);
    connect(m_listMode, &QAbstractButton::clicked, this, [this] { showList(); });
    head->addWidget(m_listMode);
    m_rawMode = modeButton(QStringLiteral("Raw"), this);
    connect(m_rawMode, &QAbstractButton::clicked, this, [this] { showRaw(); });
    head->addWidget(m_rawMode);
    col->addLayout(head);

    m_pages = new QStackedWidget(this);
    m_spinnerPage = new SCSpinner(std::nullopt, m_pages);
    m_pages->addWidget(m_spinnerPage);

    // The list.
    m_listPage = new QWidget(m_pages);
    {
        auto* lcol = new QVBoxLayout(m_listPage);
        lcol->setContentsMargins(0, 0, 0, 0);
        lcol->setSpacing(10);
        // The variables are the server's list: painted rows.
        m_rows = new PreviewEnvRows(this, m_listPage);
        m_rows->onPress = [this](const SCPreviewEnv& v, const QString& key) {
            if (key == QLatin1String("eye"))
                toggleShown(v.id);
            else if (key == QLatin1String("delete"))
                askDelete(v);
        };
        lcol->addWidget(m_rows, 1);
        m_empty = new Empty(QStringLiteral("No environment variables configured"), m_listPage);
        m_empty->setContentsMargins(0, 16, 0, 16);
        m_empty->hide();
        lcol->addWidget(m_empty, 1);
        lcol->addWidget(envRule(m_listPage));
        auto* addTitle = Label::plain(QStringLiteral("ADD VARIABLE"), PGFont::system(10, QFont::DemiBold), Theme::faint(),
                              m_listPage);
        QFont f = addTitle->font();
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
        addTitle->setFont(f);
        lcol->addWidget(addTitle);
        auto* fields = new QHBoxLayout;
        fields->setSpacing(8);
        m_key = new QLineEdit(m_listPage);
        ShownText::setPlaceholder(m_key, QStringLiteral("KEY"));
        ShownText::setAccessibleName(m_key, QStringLiteral("Key"));
        PGField::compact(m_key, true);
        // textEdited fires for typing but not for setText, so the upper-casing in setNewKey does
        // not call itself.
        connect(m_key, &QLineEdit::textEdited, this, [this](const QString& t) { setNewKey(t); });
        fields->addWidget(m_key, 1);
        m_value = new QLineEdit(m_listPage);
        ShownText::setPlaceholder(m_value, QStringLiteral("value"));
        ShownText::setAccessibleName(m_value, QStringLiteral("Value"));
        PGField::compact(m_value, true);
        // textChanged also fires for clear(), so the Add button follows the field when add empties
        // it.
        connect(m_value, &QLineEdit::textChanged, this, [this] { redraw(); });
        fields->addWidget(m_value, 1);
        lcol->addLayout(fields);
        auto* addRow = new QHBoxLayout;
        addRow->setSpacing(6);
        m_secret = new PGCheckRow(QStringLiteral("Secret (encrypted)"), std::nullopt, QColor(), m_listPage);
        m_secret->setCheckable(true);
        connect(m_secret, &QAbstractButton::toggled, this, [this](bool on) {
            // Stored before the redraw, which picks the echo mode of the value field from it.
            m_newSecret = on;
            redraw();
        });
        addRow->addWidget(m_secret);
        addRow->addStretch(1);
        m_addSpinner = new Spinner(12, m_listPage);
        addRow->addWidget(m_addSpinner);
        m_add = new PrimaryButton(QStringLiteral("Add"), m_listPage);
        connect(m_add, &QAbstractButton::clicked, this, [this] { add(); });
        addRow->addWidget(m_add);
        lcol->addLayout(addRow);
    }
    m_pages->addWidget(m_listPage);

    // The raw editor.
    m_rawPage = new QWidget(m_pages);
    {
        auto* rcol = new QVBoxLayout(m_rawPage);
        rcol->setContentsMargins(0, 0, 0, 0);
        rcol->setSpacing(8);
        rcol->addWidget(Label::plain(QStringLiteral("Format: KEY=value (one per line). Leave value empty for secrets."),
                             PGFont::system(11), Theme::faint(), m_rawPage));
        // The whole text is edited and saved; a line too long to lay out is
        // held unshown by the editor, which still saves it as it is.
        m_editor = new PGTextArea(m_rawPage);
        m_editor->setObjectName(QStringLiteral("rawEditor"));
        ShownText::setAccessibleName(m_editor, QStringLiteral("Variables as text"));
        m_editor->setFont(PGFont::mono(11.5));
        m_editor->setMinimumHeight(200);
        m_editor->setTabChangesFocus(true);
        ViewFrame::Look frame = ViewFrame::framed(Theme::canvas(), 6);
        frame.text = Theme::text();
        ViewFrame::apply(m_editor, frame);
        rcol->addWidget(m_editor, 1);
        auto* saveRow = new QHBoxLayout;
        saveRow->setSpacing(6);
        saveRow->addStretch(1);
        m_saveSpinner = new Spinner(12, m_rawPage);
        saveRow->addWidget(m_saveSpinner);
        m_save = new PrimaryButton(QStringLiteral("Save All"), m_rawPage);
        connect(m_save, &QAbstractButton::clicked, this, [this] { saveRaw(); });
        saveRow->addWidget(m_save);
        rcol->addLayout(saveRow);
    }
    m_pages->addWidget(m_rawPage);
    col->addWidget(m_pages, 1);

    m_errLine = new StatusLine(this);
    col->addWidget(m_errLine);

    auto* foot = new QHBoxLayout;
    foot->addWidget(Label::plain(QStringLiteral("Changes require redeploy to take effect"), PGFont::system(10), Theme::faint(),
                         this));
    foot->addStretch(1);
    m_closeButton = new GhostButton(QStringLiteral("Close"), this);
    connect(m_closeButton, &QAbstractButton::clicked, this, [this] {
        if (m_close)
            m_close();
    });
    foot->addWidget(m_closeButton);
    col->addLayout(foot);

    redraw();
    load();
}

// --- reading ---

void SCPreviewEnvSheet::load(std::function<void()> then)
{
    m_api.getAside<SCPreviewEnvList>(PreviewPaths::env(m_preview), this, [this, then](const Result<SCPreviewEnvList>& r) {
        if (r.ok()) {
            // An answer without a list counts as a known, empty list, unlike a failure, after
            // which the list is unknown.
            m_vars = r.value().envVariables.value_or(QList<SCPreviewEnv>{});
            m_listKnown = true;
        } else {
            // The list is unknown now: empty on screen, and no raw save can
            // replace the server's set with it.
            m_vars.clear();
            m_listKnown = false;
            m_err = r.error().text();
        }
        // load does not set this to true again, so a reload after add or saveRaw leaves the
        // current page up and does not fall back to the spinner.
        m_loading = false;
        // Runs after success and failure alike, and before the redraw, so the state it resets is
        // drawn in the same pass. If the reload after an add fails, the fields are still cleared
        // and the error is shown.
        if (then)
            then();
        redraw();
    });
}

// --- modes ---

void SCPreviewEnvSheet::showList()
{
    // The editor keeps its text here, but showRaw builds it anew from m_vars, so unsaved edits do
    // not carry over into the next visit.
    m_raw = false;
    redraw();
}

void SCPreviewEnvSheet::showRaw()
{
    if (!canEditRaw())
        return;
    m_raw = true;
    m_editor->setText(SCPreviewEnvText::build(m_vars));
    redraw();
}

QString SCPreviewEnvSheet::rawText() const { return m_editor->text(); }

void SCPreviewEnvSheet::setRawText(const QString& text) { m_editor->setText(text); }

// --- adding ---

void SCPreviewEnvSheet::setNewKey(const QString& t)
{
    const QString upper = t.toUpper();
    // Text that is already upper case is left alone, because setText would move the cursor to the
    // end and clear the undo history.
    if (m_key->text() != upper) {
        // The cursor goes where the upper-cased text before it ends ("ß" grows).
        const int pos = int(t.left(m_key->cursorPosition()).toUpper().size());
        m_key->setText(upper);
        // With "aßb" and the cursor after the ß, pos is 3, the size of "ASS", and the field holds
        // "ASSB". The position was taken before setText, which moves the cursor.
        m_key->setCursorPosition(std::min(pos, int(upper.size())));
    }
    redraw();
}

// m_saving is set by add and by saveRaw, so Add is refused while either runs. The texts are not
// trimmed: a key of one space counts as filled.
bool SCPreviewEnvSheet::canAdd() const { return !m_key->text().isEmpty() && !m_value->text().isEmpty() && !m_saving; }

void SCPreviewEnvSheet::add()
{
    if (!canAdd())
        return;
    m_saving = true;
    m_err.reset();
    redraw();
    const QJsonObject body = SCPreviewEnvText::addBody(m_key->text(), m_value->text(), m_newSecret);
    const QPointer<SCPreviewEnvSheet> self(this);
    m_api.send(PreviewPaths::env(m_preview), QStringLiteral("POST"), body, m_owner)->then(m_owner, [self](const HttpResult& r) {
        const std::optional<APIError> error = r.ok() ? API::check(r.value()) : std::optional<APIError>(r.error());
        if (!self)
            return;
        // A failure leaves the key, the value and the secret mark in place for another try.
        if (error) {
            self->m_err = error->textOr(QStringLiteral("Failed to add env var"));
            self->m_saving = false;
            self->redraw();
            return;
        }
        // Reloads so that the list shows what the server holds. m_saving stays set until the
        // reload ends, which keeps Add disabled over both requests.
        self->load([self] {
            self->m_key->clear();
            self->m_value->clear();
            self->m_secret->setChecked(false);
            self->m_newSecret = false;
            self->m_saving = false;
        });
    });
}

// --- deleting ---

void SCPreviewEnvSheet::askDelete(const SCPreviewEnv& v)
{
    // Held while the question is open; both answers reset it. The delete callback works on its own
    // copy of v, as the caller's reference can point into a list that a reload replaces.
    m_confirmDelete = v;
    const Confirmation c{QStringLiteral("Delete ") + v.key + QStringLiteral("?"), QString(), QStringLiteral("Delete"),
                         true};
    Confirmer::confirm(
        this, c, this,
        [this, v] {
            m_confirmDelete.reset();
            remove(v);
        },
        [this] { m_confirmDelete.reset(); });
}

void SCPreviewEnvSheet::remove(const SCPreviewEnv& v)
{
    // One delete per variable at a time: its row stays disabled until the
    // request it started has ended.
    if (m_deleting.contains(v.id))
        return;
    m_deleting.insert(v.id);
    m_err.reset();
    redraw();
    const QPointer<SCPreviewEnvSheet> self(this);
    const QString id = v.id;
    m_api.send(PreviewPaths::envVar(m_preview, v.id), QStringLiteral("DELETE"), std::nullopt, m_owner)
        ->then(m_owner, [self, id](const HttpResult& r) {
            const std::optional<APIError> error = r.ok() ? API::check(r.value()) : std::optional<APIError>(r.error());
            if (!self)
                return;
            // Dropped in both outcomes: after a failure the row's button must work again, after a
            // success the variable leaves the list just below.
            self->m_deleting.remove(id);
            if (error)
                self->m_err = error->text();
            else
                self->m_vars.removeIf([&id](const SCPreviewEnv& x) { return x.id == id; });
            self->redraw();
        });
}

// --- the raw save ---

void SCPreviewEnvSheet::saveRaw()
{
    if (!canSaveRaw())
        return;
    m_saving = true;
    m_err.reset();
    redraw();
    // Built from the text together with m_vars, so it has to be made before the reload replaces
    // the list. The PUT carries the edited text as a whole, where add posts one variable.
    const QJsonObject body = SCPreviewEnvText::saveBody(m_editor->text(), m_vars);
    const QPointer<SCPreviewEnvSheet> self(this);
    m_api.send(PreviewPaths::env(m_preview), QStringLiteral("PUT"), body, m_owner)->then(m_owner, [self](const HttpResult& r) {
        const std::optional<APIError> error = r.ok() ? API::check(r.value()) : std::optional<APIError>(r.error());
        if (!self)
            return;
        // The raw page and its text stay after a failure, so the edits can be corrected and sent
        // again.
        if (error) {
            self->m_err = error->textOr(QStringLiteral("Failed to save env vars"));
            self->m_saving = false;
            self->redraw();
            return;
        }
        self->load([self] {
            // Returns to the list when the reload has ended, also if it failed, in which case the
            // error line tells why.
            self->m_raw = false;
            self->m_saving = false;
        });
    });
}

// --- rows ---

void SCPreviewEnvSheet::toggleShown(const QString& id)
{
    // m_shown holds ids, so a revealed value stays revealed across reloads as long as its id stays
    // the same.
    if (m_shown.contains(id))
        m_shown.remove(id);
    else
        m_shown.insert(id);
    // The id can refer into the rows' own list, which this redraw may replace, so it must not be
    // read afterwards.
    redraw();
}

QString SCPreviewEnvSheet::shownValue(const QString& id) const
{
    // A secret whose id is not in m_shown gives the mask; otherwise the value is returned, or an
    // empty text if it has none. An unknown id gives an empty text too.
    for (const SCPreviewEnv& v : m_vars)
        if (v.id == id)
            return v.secret() && !m_shown.contains(id) ? Masked : v.value.value_or(QString());
    return QString();
}

bool SCPreviewEnvSheet::pressRowButton(const QString& id, const QString& name)
{
    // Takes the route of a press on the row, through its row and part numbers. True means the
    // button was found; a disabled one still counts, though pressed ignores it.
    const int row = m_rows->indexOf(id);
    const int part = row >= 0 ? m_rows->partOf(row, name) : -1;
    if (part < 0)
        return false;
    m_rows->press(row, part);
    return true;
}

ScrollRows* SCPreviewEnvSheet::rows() const { return m_rows; }

void SCPreviewEnvSheet::redrawRows()
{
    // The key holds the state the rows draw from. If none of it changed, as while typing a new
    // key, the rows are not reset. Anything new that a row shows has to join the key, or a change
    // to it would not reach the rows.
    const RowsKey key{m_vars, m_shown, m_deleting};
    if (m_rowsKey == key)
        return;
    m_rowsKey = key;
    m_empty->setVisible(m_vars.isEmpty());
    m_rows->setVisible(!m_vars.isEmpty());
    m_rows->setVars(m_vars, m_deleting);
}

void SCPreviewEnvSheet::redraw()
{
    styleMode(m_listMode, !m_raw);
    styleMode(m_rawMode, m_raw);
    m_rawMode->setEnabled(canEditRaw());
    m_rawMode->setToolTip(
        plainTip(canEditRaw() ? QString() : QStringLiteral("Available once the variables have loaded")));
    // Loading wins over the mode, so the spinner page stands in for both until the first answer.
    m_pages->setCurrentWidget(m_loading ? m_spinnerPage : (m_raw ? m_rawPage : m_listPage));
    redrawRows();
    // The field hides its text as soon as the secret box is ticked, also for a value typed before.
    m_value->setEchoMode(m_newSecret ? QLineEdit::Password : QLineEdit::Normal);
    m_add->setEnabled(canAdd());
    m_addSpinner->setVisible(m_saving);
    m_save->setEnabled(canSaveRaw());
    m_saveSpinner->setVisible(m_saving);
    m_errLine->setError(m_err);
}

// --- presenting ---

void SCPreviewEnvSheet::present() { open(); }

void SCPreviewEnvSheet::dismiss()
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    hide();
    // Deferred, so a click handler of the sheet that led here can finish before the object goes.
    deleteLater();
}

void SCPreviewEnvSheet::reject()
{
    // Escape and the window's close button lead here in a QDialog. The base method is not called,
    // so the sheet stays open until dismiss hides it; without a callback nothing happens.
    if (m_close)
        m_close();
}
