/*
 * Lets the user search the model's repositories and pick one. Typed text goes to the model through
 * setRepoSearch(), and refresh() brings the results back: it reloads RepoList when the revision
 * has moved, then sets which parts are visible. RepoList paints the rows and hands an activated
 * one to selectRepo(). SearchBox draws the field's frame and follows its focus through an event
 * filter. The visibility flags set in refresh() are also what the query methods at the end read.
 */
#include "user/create/CMGitHubPage.h"
#include "kit/ShownText.h"

#include "core/Nav.h"
#include "core/create/CreateMenuModel.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/PaintedRows.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/GhostButton.h"
#include "kit/feedback/ColorDot.h"
#include "kit/feedback/PGBusy.h"
#include "kit/feedback/PlainTip.h"
#include "kit/feedback/Spinner.h"
#include "kit/controls/PGField.h"
#include "user/create/CMColor.h"
#include "user/create/CMHairline.h"
#include "user/create/CMHeader.h"
#include "user/create/CMIconBox.h"
#include "user/create/CMRowList.h"
#include "user/create/CMScroll.h"
#include "user/create/CMSymbol.h"
#include "user/create/CMText.h"

#include <QEvent>
#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The rounded field around the search row; brighter while the field has focus.
class SearchBox : public QWidget {
public:
    explicit SearchBox(QWidget* parent) : QWidget(parent) { setFixedHeight(34); }
    // Set by the page once the line edit exists; until then the filter matches nothing and the box
    // paints as unfocused.
    QLineEdit* field = nullptr;
    // Must be set before the field can take focus, as the filter uses it without a check.
    CMSymbol* glass = nullptr;

protected:
    // Watches the field without taking anything from it: focus events still go on to the line edit
    // through the base class's result.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == field && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
            glass->setColor(field->hasFocus() ? CMColor::zinc300() : CMColor::zinc500());
            // The focus belongs to the child field, so the box has to ask for its own repaint to
            // change its frame.
            update();
        }
        return QWidget::eventFilter(o, e);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        const bool focused = field && field->hasFocus();
        Theme::drawRounded(p, QRectF(rect()), 9, Theme::alpha(Theme::grey(Theme::Grey::zinc900), focused ? 1.0 : 0.5),
                           focused ? CMColor::zinc500() : Theme::alpha(Theme::white(), 0.1));
    }
};

// The repositories, one painted row each: the code symbol on a dark tile,
// the name over its subtitle, and a coloured dot for a private one (its
// tooltip "Private").
class RepoList : public CMRowList {
public:
    RepoList(CreateMenuModel* model, QWidget* parent) : CMRowList(8, 1, parent), m_model(model)
    {
        ShownText::setAccessibleName(this, QStringLiteral("Repositories"));
    }

    // No cached height to clear here, unlike a list with wrapped texts: the row height depends on
    // the fonts alone.
    void setRows(QList<CMRepo> rows)
    {
        m_rows = std::move(rows);
        reset();
    }

protected:
    // A repository whose flag is not set counts as public.
    static bool isPrivate(const CMRepo& repo) { return repo.isPrivate.value_or(false); }
    static QFont nameFont() { return PGFont::system(13, QFont::Medium); }
    static QFont subFont() { return PGFont::system(11); }
    // Shared by painting and by the tooltip's area, so the two cannot drift apart. In a body 300
    // wide and 48 high at the origin the dot starts at (284, 21), 10 px from the right edge and
    // centred in height.
    static QRect dotRect(const QRect& body)
    {
        return QRect(body.right() + 1 - 10 - 6, body.center().y() - 3 + 1, 6, 6);
    }

    int count() const override { return int(m_rows.size()); }
    // Every row is as high: worked out once, not per row.
    int bodyHeight(int, int) const override
    {
        if (m_height < 0) {
            const int texts = PaintedRows::labelHeight(nameFont()) + 2 + PaintedRows::labelHeight(subFont());
            // The 32 is the tile's height, so a row is at least 48 high. Texts of 17 + 2 + 15 = 34
            // px would make it 50.
            m_height = 8 + std::max(32, texts) + 8;
        }
        return m_height;
    }
    QString rowName(int row) const override
    {
        const CMRepo& repo = m_rows.at(row);
        // A private repository says so (its mark is a coloured dot).
        return isPrivate(repo) ? repo.name + QStringLiteral(", Private") : repo.name;
    }
    // The subtitle painted under the name.
    QString rowDescription(int row) const override { return CreateMenuModel::repoSubtitle(m_rows.at(row)); }
    QList<Part> extraParts(int row, const QRect& body) const override
    {
        if (!isPrivate(m_rows.at(row)))
            return {};
        Part dot;
        // Three more pixels on each side turn the 6 px dot into a 12 px square that is easier to
        // hit with the pointer.
        dot.rect = dotRect(body).adjusted(-3, -3, 3, 3);
        dot.name = QStringLiteral("Private");
        dot.tip = plainTip(QStringLiteral("Private"));
        dot.role = QAccessible::StaticText;
        return {dot};
    }
    void paintBody(QPainter& p, int row, const QRect& body) override
    {
        const CMRepo& repo = m_rows.at(row);
        const QRect in = body.adjusted(10, 8, -10, -8);
        const qreal dpr = devicePixelRatioF();
        const QRect tile(in.left(), in.center().y() - 16 + 1, 32, 32);
        CMIconBox::paint(p, tile, QStringLiteral("chevron.left.forwardslash.chevron.right"), Theme::white(),
                         Theme::alpha(Theme::grey(Theme::Grey::zinc800), 0.5), Theme::alpha(Theme::white(), 0.05), dpr);
        // The first pixel past the room for the texts. With a body 300 wide the texts start at x =
        // 52: a public row has 290 - 52 = 238 px for them, a private one 274 - 52 = 222, since
        // they then stop 10 px before the dot.
        int right = in.right() + 1;
        if (isPrivate(repo)) {
            const QRect dot = dotRect(body);
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::warn());
            p.drawEllipse(QRectF(dot));
            right = dot.left() - 10;
        }
        const int x = tile.right() + 1 + 10;
        const int w = std::max(0, right - x);
        const int nameH = PaintedRows::labelHeight(nameFont());
        const int subH = PaintedRows::labelHeight(subFont());
        // Centres name and subtitle as one block; the + 1 makes up for center() rounding down.
        // With heights 16 and 14 in a row 48 high at the origin, the block of 32 starts at 23 - 16
        // + 1 = 8.
        const int top = in.center().y() - (nameH + 2 + subH) / 2 + 1;
        p.setFont(nameFont());
        p.setPen(CMColor::zinc200());
        p.drawText(QRect(x, top, w, nameH), Qt::AlignVCenter | Qt::AlignLeft,
                   ShownText::elided(p.fontMetrics(), repo.name, Qt::ElideRight, w));
        p.setFont(subFont());
        p.setPen(CMColor::zinc500());
        p.drawText(QRect(x, top + nameH + 2, w, subH), Qt::AlignVCenter | Qt::AlignLeft,
                   ShownText::elided(p.fontMetrics(), CreateMenuModel::repoSubtitle(repo), Qt::ElideRight, w));
    }
    void activate(int row) override { m_model->selectRepo(m_rows.at(row)); }

private:
    CreateMenuModel* m_model;
    QList<CMRepo> m_rows;
    mutable int m_height = -1;
};

} // namespace

// Builds each part once, including those that are shown only in some states. The search field sits
// outside the scroll area, so it stays in place while the list scrolls.
CMGitHubPage::CMGitHubPage(CreateMenuModel* model, QWidget* parent) : CMPage(model, parent)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_header = new CMHeader(QStringLiteral("Select Repository"), [this] { m_model->back(); }, nullptr, this);
    col->addWidget(m_header);

    // Search box.
    auto* searchWrap = new QWidget(this);
    auto* sw = new QVBoxLayout(searchWrap);
    sw->setContentsMargins(12, 12, 12, 4);
    auto* box = new SearchBox(searchWrap);
    m_searchBox = box;
    auto* sr = new QHBoxLayout(box);
    sr->setContentsMargins(10, 0, 10, 0);
    sr->setSpacing(8);
    box->glass = new CMSymbol(QStringLiteral("magnifyingglass"), CMColor::zinc500(), 12, box);
    sr->addWidget(box->glass);
    m_field = new QLineEdit(box);
    m_field->setFrame(false);
    ShownText::setPlaceholder(m_field, QStringLiteral("Search repositories..."));
    ShownText::setAccessibleName(m_field, QStringLiteral("Search repositories..."));
    m_field->setFont(PGFont::system(13));
    // A transparent base lets the fill painted by SearchBox show through the line edit.
    Theme::setRole(m_field, QPalette::Base, Qt::transparent);
    Theme::setRole(m_field, QPalette::Text, Theme::white());
    Theme::setRole(m_field, QPalette::PlaceholderText, CMColor::zinc600());
    PGField::bare(m_field);
    // The box is the field's parent and does not get its focus events by itself, hence the filter.
    m_field->installEventFilter(box);
    box->field = m_field;
    sr->addWidget(m_field, 1);
    m_searchBusy = new PGBusy(box);
    m_searchBusy->hide();
    sr->addWidget(m_searchBusy);
    sw->addWidget(box);
    col->addWidget(searchWrap);
    // Each change of the text goes to the model, also one made by refresh() itself.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& t) { m_model->setRepoSearch(t); });

    // The list.
    auto* content = new QWidget;
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(8, 8, 8, 8);
    m_list->setSpacing(1);

    // The loading block, the empty block and the rows share one layout, and refresh() shows one of
    // the three.
    m_loading = new QWidget(content);
    auto* ll = new QVBoxLayout(m_loading);
    ll->setContentsMargins(0, 32, 0, 32);
    ll->setSpacing(8);
    auto* sp = new Spinner(20, m_loading);
    ll->addWidget(sp, 0, Qt::AlignHCenter);
    ll->addWidget(CMText::label(QStringLiteral("Loading repositories..."), 12, CMColor::zinc500(), m_loading), 0,
                  Qt::AlignHCenter);
    m_list->addWidget(m_loading);

    m_empty = new QWidget(content);
    auto* el = new QVBoxLayout(m_empty);
    el->setContentsMargins(0, 32, 0, 32);
    el->setSpacing(6);
    el->addWidget(new CMSymbol(QStringLiteral("chevron.left.forwardslash.chevron.right"),
                               Theme::alpha(CMColor::zinc500(), 0.4), 22, m_empty),
                  0, Qt::AlignHCenter);
    el->addWidget(CMText::label(QStringLiteral("No repositories found."), 12, CMColor::zinc500(), m_empty), 0,
                  Qt::AlignHCenter);
    el->addWidget(CMText::label(QStringLiteral("Connect your GitHub account to see repos"), 10, CMColor::zinc600(),
                                m_empty),
                  0, Qt::AlignHCenter);
    // The button and its note are children of the empty block, so hiding the block hides them
    // whatever their own flags say.
    m_connect = new GhostButton(QStringLiteral("Connect GitHub"), m_empty);
    m_connect->setIcon(Icons::get(QStringLiteral("arrow.up.right.square"), Theme::text()));
    connect(m_connect, &QAbstractButton::clicked, this, [] { openWeb(QString()); });
    el->addWidget(m_connect, 0, Qt::AlignHCenter);
    m_connectNote = CMText::label(QStringLiteral("Opens the web panel in your browser."), 10, CMColor::zinc600(), m_empty);
    el->addWidget(m_connectNote, 0, Qt::AlignHCenter);
    m_list->addWidget(m_empty);
    auto* rows = new RepoList(model, content);
    // The scroll area's 300 less the 8 px margins above and below the content, which leaves 284.
    rows->setMaxVisibleHeight(300 - 16);
    m_rows = rows;
    m_list->addWidget(m_rows);
    // Takes up spare height, so that a short list stays at the top.
    m_list->addStretch(1);

    m_scroll = new CMScroll(300, 200, content, this);
    col->addWidget(m_scroll);

    // Footer.
    m_footer = new QWidget(this);
    auto* fc = new QVBoxLayout(m_footer);
    fc->setContentsMargins(0, 0, 0, 0);
    fc->setSpacing(0);
    fc->addWidget(new CMHairline(m_footer));
    auto* fr = new QHBoxLayout;
    fr->setContentsMargins(12, 6, 12, 6);
    fr->setSpacing(6);
    fr->addWidget(new ColorDot(5, Theme::ok(), m_footer));
    m_footerText = CMText::label(QString(), 10, CMColor::zinc500(), m_footer);
    fr->addWidget(m_footerText);
    fr->addStretch(1);
    fc->addLayout(fr);
    col->addWidget(m_footer);
    // Comes last because refresh() uses widgets from every part built above, the footer included.
    refresh();
}

// Puts the cursor in the search field so that typing works at once; the focus event also brightens
// the box through its filter.
void CMGitHubPage::shown() { m_field->setFocus(Qt::OtherFocusReason); }

void CMGitHubPage::refresh()
{
    // Rows are copied only when the revision has moved. Refreshes for other reasons, such as a
    // change of the busy state, leave the list's contents alone.
    if (m_revision != m_model->reposRevision) {
        m_revision = m_model->reposRevision;
        // The constructor stores nothing but a RepoList in m_rows, which this cast relies on.
        static_cast<RepoList*>(m_rows)->setRows(m_model->repos);
    }
    // The large spinner is for a first load with nothing to show. When rows are already there they
    // stay visible during a reload, and only the small indicator in the search box appears.
    const bool loadingEmpty = m_model->reposLoading && m_model->repos.isEmpty();
    const bool hasRows = !m_model->repos.isEmpty();
    m_loading->setVisible(loadingEmpty);
    m_empty->setVisible(!loadingEmpty && !hasRows);
    const bool offer = m_model->offersConnect();
    m_connect->setVisible(offer);
    m_connectNote->setVisible(offer);
    m_searchBusy->setVisible(m_model->reposLoading && hasRows);
    m_rows->setVisible(hasRows);
    // While the model is busy the rows are disabled, so a second repository is not picked
    // meanwhile.
    m_rows->setRowsEnabled(!m_model->busy.has_value());
    const auto& gh = m_model->github;
    // Needs a known GitHub state that is connected and has a user name that is not empty;
    // otherwise the footer is hidden and its text cleared.
    const bool footer = gh && gh->connected && gh->username && !gh->username->isEmpty();
    m_footer->setVisible(footer);
    m_footerText->setText(footer ? QStringLiteral("Connected as ") + *gh->username : QString());
    // Writes only a text that differs. Setting it on each refresh would move the cursor to the end
    // and drop the selection while the user is typing.
    if (m_field->text() != m_model->repoSearch)
        m_field->setText(m_model->repoSearch);
    // Comes after the visibility changes, since those decide the height of the content.
    m_scroll->remeasure();
}

// These methods ask isHidden(), not isVisible(), so they tell the state chosen by refresh() even
// while the page is not on screen.
bool CMGitHubPage::loadingShown() const { return !m_loading->isHidden(); }
bool CMGitHubPage::emptyShown() const { return !m_empty->isHidden(); }
// Both flags are needed: the button's own flag can say shown while the empty block around it is
// hidden.
bool CMGitHubPage::connectShown() const { return !m_empty->isHidden() && !m_connect->isHidden(); }
QString CMGitHubPage::footerText() const { return m_footer->isHidden() ? QString() : m_footerText->text(); }
