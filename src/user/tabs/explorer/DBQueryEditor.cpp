/*
 * Lets the user type and run a query, SQL or MongoDB JSON, and shows the error, the rows or a
 * one-line status under it. The model holds the query text, running state, error and result; edits
 * and runs go to it, and its queryChanged signal brings everything back through showQuery. For
 * MongoDB a strip of collection chips, filled by showChips on tablesChanged, asks the model for a
 * query template. Both show methods rebuild their part from the model's present state, so they can
 * be called at any time.
 */
#include "user/tabs/explorer/DBQueryEditor.h"
#include "kit/ShownText.h"

#include "core/Fmt.h"
#include "core/Session.h"
#include "core/database/DBStudioModel.h"
#include "kit/HeldItems.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGTextArea.h"
#include "kit/feedback/Spinner.h"
#include "kit/feedback/PlainTip.h"
#include "kit/frames/Divider.h"
#include "kit/frames/RoundedFrame.h"
#include "user/tabs/explorer/DBGrid.h"
#include "user/tabs/explorer/DBTablesModel.h"

#include <QHBoxLayout>
#include <QListView>
#include <QStyledItemDelegate>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// The text is read with fromLatin1, so it must stay within Latin-1.
const char* MongoPlaceholder = "{\"collection\":\"users\",\"operation\":\"find\",\"filter\":{},\"limit\":50}";

// The rounded frame with a hairline border around the whole editor.
class Frame : public RoundedFrame {
public:
    explicit Frame(QWidget* parent = nullptr) : RoundedFrame(8, Theme::surface(), Theme::border(), parent) {}
};

// A collection chip: the name's slice in mono 10 px, muted on the raised
// colour, 4 px corners; brighter under the pointer or on the keyboard.
class ChipDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The cap keeps one long name from filling the strip; paint elides what does not fit.
    static constexpr int MostWidth = 240;

    static QString text(const QModelIndex& index) { return index.data(DBTablesModel::NameRole).toString(); }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const QFontMetrics fm(PGFont::mono(10));
        // A name 60 px wide gives 60 + 12 + 6 = 78 px, and one of 300 px is capped at 240 + 6 =
        // 246. The 12 is the padding on both sides and the 6 is the gap to the next chip.
        return {std::min(MostWidth, ShownText::advance(fm, text(index)) + 12) + 6, 20};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The 6 px gap that sizeHint added is taken off again, so the rounded shape does not touch
        // the next chip.
        const QRect chip = option.rect.adjusted(0, 0, -6, 0);
        const bool lit = option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus);
        p->setPen(Qt::NoPen);
        p->setBrush(lit ? Theme::alpha(Theme::text(), 0.12) : Theme::raised());
        p->drawRoundedRect(QRectF(chip), 4, 4);
        const QFont font = PGFont::mono(10);
        p->setFont(font);
        p->setPen(lit ? Theme::text() : Theme::muted());
        // 6 px on each side matches the 12 in sizeHint; change them together, or names that should
        // fit get elided.
        const QRect inner = chip.adjusted(6, 0, -6, 0);
        // Eliding in the middle keeps both ends of a name readable, which helps when many
        // collections share a prefix.
        p->drawText(inner, Qt::AlignCenter, ShownText::elided(QFontMetrics(font), text(index), Qt::ElideMiddle, inner.width()));
        p->restore();
    }
};

} // namespace

DBQueryEditor::DBQueryEditor(DBStudioModel* model, Session* session, bool fullscreen, QWidget* parent)
    : QWidget(parent), m_model(model), m_session(session)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new Frame(this);
    outer->addWidget(frame);
    auto* col = new QVBoxLayout(frame);
    // One pixel on each side keeps the filled children from covering the frame's border.
    col->setContentsMargins(1, 1, 1, 1);
    col->setSpacing(0);
    // The kind is read once for the labels and the placeholder, while showChips asks the model
    // again each time.
    const bool mongo = model->isMongo();

    auto* head = new QWidget(frame);
    head->setFixedHeight(36);
    // A child widget paints its palette background only with auto fill on; without it the header
    // tint would not show.
    head->setAutoFillBackground(true);
    Theme::setBackground(head, Theme::alpha(Theme::raised(), 0.6));
    auto* hrow = new QHBoxLayout(head);
    hrow->setContentsMargins(10, 0, 10, 0);
    hrow->setSpacing(8);
    hrow->addWidget(Label::plain(mongo ? QStringLiteral("mongo query (JSON)") : QStringLiteral("query.sql"),
                                 PGFont::mono(11), Theme::faint(), head));
    hrow->addStretch(1);
    m_spinner = new Spinner(12, head);
    hrow->addWidget(m_spinner);
    m_run = new GhostButton(QStringLiteral("Run"), head);
    m_run->setIcon(Icons::get(QStringLiteral("play.fill"), Theme::text()));
    m_run->setToolTip(plainTip(QStringLiteral("Run (Ctrl+Return)")));
    hrow->addWidget(m_run);
    col->addWidget(head);
    col->addWidget(new Divider(Theme::border(), frame));

    // MongoDB: the collection chips.
    m_chipBar = new QWidget(frame);
    auto* chipCol = new QVBoxLayout(m_chipBar);
    chipCol->setContentsMargins(0, 0, 0, 0);
    chipCol->setSpacing(0);
    auto* chipRow = new QHBoxLayout;
    chipRow->setContentsMargins(10, 6, 10, 6);
    chipRow->setSpacing(6);
    chipRow->addWidget(Label::plain(QStringLiteral("Collections"), PGFont::system(10), Theme::faint(), m_chipBar));
    // The chips are a model in one list view across: a server's thousands
    // of collections cost what the chips in view do.
    m_chipList = new QListView(m_chipBar);
    // The list view owns the chip model, so the two go away together.
    m_chips = new DBTablesModel(m_chipList);
    HeldItems::show(m_chipList, m_chips);
    m_chipList->setItemDelegate(new ChipDelegate(m_chipList));
    m_chipList->setFlow(QListView::LeftToRight);
    m_chipList->setWrapping(false);
    m_chipList->setFrameShape(QFrame::NoFrame);
    m_chipList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipList->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_chipList->setSelectionMode(QAbstractItemView::NoSelection);
    m_chipList->setMouseTracking(true);
    m_chipList->setCursor(Qt::PointingHandCursor);
    // The height equals the 20 px that ChipDelegate's sizeHint gives; change both together.
    m_chipList->setFixedHeight(20);
    ShownText::setAccessibleName(m_chipList, QStringLiteral("Collections"));
    // The base colour is transparent and the viewport unfilled, so the frame's surface shows
    // between the chips.
    Theme::setRole(m_chipList, QPalette::Base, Qt::transparent);
    m_chipList->viewport()->setAutoFillBackground(false);
    // A click or Return on a chip puts a find() on its collection in the editor.
    const auto pick = [this](const QModelIndex& index) {
        if (index.isValid())
            m_model->mongoTemplate(index.data(DBTablesModel::NameRole).toString());
    };
    // clicked serves the mouse and activated the keyboard; both end in the same handler.
    connect(m_chipList, &QListView::clicked, this, pick);
    connect(m_chipList, &QListView::activated, this, pick);
    chipRow->addWidget(m_chipList, 1);
    chipCol->addLayout(chipRow);
    chipCol->addWidget(new Divider(Theme::border(), m_chipBar));
    col->addWidget(m_chipBar);

    // The query is the user's own, kept whole: a line too long to lay out
    // (a pasted or recalled query of megabytes) is held unshown by the editor.
    m_editor = new PGTextArea(frame);
    m_editor->setFont(PGFont::mono(12));
    m_editor->setFrameShape(QFrame::NoFrame);
    // The editor's height is fixed, and the results below have the only stretch in the column, so
    // they take all the remaining height.
    m_editor->setFixedHeight(fullscreen ? 200 : 130);
    ShownText::setPlaceholder(m_editor, mongo ? QString::fromLatin1(MongoPlaceholder) : QStringLiteral("SELECT * FROM ..."));
    ShownText::setAccessibleName(m_editor, mongo ? QStringLiteral("Query") : QStringLiteral("SQL"));
    // Tab moves on to the next control and does not type a tab character, so the keyboard can
    // leave the editor.
    m_editor->setTabChangesFocus(true);
    m_editor->document()->setDocumentMargin(6);
    Theme::setTextColor(m_editor, Theme::text());
    Theme::setRole(m_editor, QPalette::Base, Theme::surface());
    Theme::setRole(m_editor, QPalette::PlaceholderText, Theme::alpha(Theme::faint(), 0.7));
    // The model's text is filled in before textEdited is connected, so this first fill cannot be
    // sent back as an edit.
    m_editor->setText(model->sql());
    col->addWidget(m_editor);
    col->addWidget(new Divider(Theme::border(), frame));

    // The message and its divider share one box, so showQuery hides both with a single call and
    // leaves no stray line.
    m_errorBox = new QWidget(frame);
    auto* ecol = new QVBoxLayout(m_errorBox);
    ecol->setContentsMargins(0, 0, 0, 0);
    ecol->setSpacing(0);
    m_error = Label::plain({}, PGFont::mono(11), Theme::bad(), m_errorBox);
    m_error->setWordWrap(true);
    // The message can be selected, so that it can be copied.
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_error->setContentsMargins(8, 8, 8, 8);
    m_error->setAutoFillBackground(true);
    Theme::setBackground(m_error, Theme::alpha(Theme::bad(), 0.08));
    ecol->addWidget(m_error);
    ecol->addWidget(new Divider(Theme::border(), m_errorBox));
    col->addWidget(m_errorBox);

    auto* results = new QWidget(frame);
    results->setAutoFillBackground(true);
    Theme::setBackground(results, Theme::alpha(Theme::canvas(), 0.4));
    // Page 0 is the grid with its footer and page 1 the single status line. showQuery and
    // resultText use these numbers, so the order of the addWidget calls matters.
    m_results = new QStackedLayout(results);
    auto* gridPage = new QWidget(results);
    auto* gcol = new QVBoxLayout(gridPage);
    gcol->setContentsMargins(0, 0, 0, 0);
    gcol->setSpacing(0);
    m_grid = new DBGrid(gridPage);
    m_grid->setEmptyText(QStringLiteral("No rows"));
    gcol->addWidget(m_grid, 1);
    gcol->addWidget(new Divider(Theme::border(), gridPage));
    m_footer = Label::plain({}, PGFont::system(11), Theme::faint(), gridPage);
    m_footer->setFixedHeight(26);
    m_footer->setContentsMargins(10, 0, 10, 0);
    gcol->addWidget(m_footer);
    m_results->addWidget(gridPage);
    m_line = Label::plain({}, PGFont::system(12), Theme::faint(), results);
    m_line->setAlignment(Qt::AlignCenter);
    m_results->addWidget(m_line);
    col->addWidget(results, 1);

    connect(m_editor, &PGTextArea::textEdited, this, [this](const QString& sql) {
        // Text equal to the model's is not sent again, which keeps an edit and the showQuery that
        // may answer it from going round in a loop.
        if (sql != m_model->sql())
            m_model->setSql(sql);
    });
    connect(m_run, &QAbstractButton::clicked, this, &DBQueryEditor::run);
    // Qt tells the main Return key from the keypad's Enter, so each has its own shortcut.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    // The shortcut works only while the focus is in this editor or its children; the default
    // context would let it run the query from anywhere in the window.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, &DBQueryEditor::run);
    auto* enter = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this);
    enter->setContext(Qt::WidgetWithChildrenShortcut);
    connect(enter, &QShortcut::activated, this, &DBQueryEditor::run);
    connect(model, &DBStudioModel::queryChanged, this, &DBQueryEditor::showQuery);
    connect(model, &DBStudioModel::tablesChanged, this, &DBQueryEditor::showChips);
    // The model may already hold a query, a result or tables when the editor is built, so both
    // parts are filled now and do not wait for a signal.
    showQuery();
    showChips();

    // MongoDB lists its collections for the chips.
    if (mongo && !model->tablesLoaded())
        model->loadTables(session->api());
}

void DBQueryEditor::run()
{
    // The shortcuts reach this method even while the Run button is disabled, so it repeats the
    // button's conditions: nothing starts during a run or for a blank query.
    if (m_model->running() || m_model->sql().trimmed().isEmpty())
        return;
    m_model->run(m_session->api());
}

QString DBQueryEditor::resultText() const
{
    // The status line keeps its old text while the grid is shown, so it is reported only when its
    // page is the current one.
    return m_results->currentIndex() == 1 ? m_line->text() : QString();
}

QString DBQueryEditor::footerText() const
{
    return m_footer->text();
}

QString DBQueryEditor::errorText() const
{
    // The error is read from the model and not from the label, so it does not depend on what is
    // painted.
    return m_model->sqlErr().value_or(QString());
}

QStringList DBQueryEditor::chips() const
{
    QStringList out;
    for (const DBTable& t : m_chips->tables())
        out.append(t.name);
    return out;
}

void DBQueryEditor::showQuery()
{
    m_editor->setText(m_model->sql()); // an equal text leaves the caret alone
    const bool running = m_model->running();
    m_spinner->setVisible(running);
    m_run->setIcon(running ? QIcon() : Icons::get(QStringLiteral("play.fill"), Theme::text()));
    // The button follows the text as well as the running state: a query of nothing but spaces
    // leaves it disabled, matching the test in run.
    m_run->setEnabled(!running && !m_model->sql().trimmed().isEmpty());
    m_errorBox->setVisible(m_model->sqlErr().has_value());
    m_error->setText(m_model->sqlErr().value_or(QString()));

    // Unset fields mean that there is no result to show, while a set but empty list means a query
    // ran and gave no columns. The texts below depend on that difference.
    const std::optional<QStringList>& fields = m_model->resultFields();
    const QList<DBRow>& rows = m_model->resultRows();
    if (fields && !fields->isEmpty() && !rows.isEmpty()) {
        // No column records are passed, so the header has no types or key marks, and false leaves
        // out the delete gutter: results are read only.
        m_grid->setContent(*fields, {}, rows, false);
        m_footer->setText(Fmt::integer(rows.size()) + QStringLiteral(" rows"));
        m_results->setCurrentIndex(0);
    } else {
        // The grid is emptied even though its page is hidden, so the rows of an earlier result are
        // not kept there.
        m_grid->setContent({}, {}, {}, false);
        // Fields are tested before the running state, so "Running…" appears only while the model
        // holds no fields.
        if (fields)
            m_line->setText(rows.isEmpty() ? QStringLiteral("✓ Query executed — no rows") : QStringLiteral("✓ Query executed"));
        else
            m_line->setText(running ? QStringLiteral("Running…") : QStringLiteral("Run a query to see results"));
        Theme::setTextColor(m_line, fields ? Theme::alpha(Theme::ok(), 0.8) : Theme::faint());
        m_results->setCurrentIndex(1);
    }
}

void DBQueryEditor::showChips()
{
    // The bar is hidden for SQL databases and also for MongoDB until there is at least one
    // collection, so no empty strip is shown.
    const bool show = m_model->isMongo() && !m_model->tables().isEmpty();
    m_chipBar->setVisible(show);
    // A hidden bar also gets an empty list, so chips() does not report names that are not shown.
    m_chips->setTables(show ? m_model->tables() : QList<DBTable>{});
}
