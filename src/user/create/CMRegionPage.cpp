/*
 * Builds the page where a region is picked for the chosen repository, with a strip for the
 * repository and its branch above the scrolling locations. The constructor creates the widgets
 * once; refresh() then copies the model's repository, branch and busy state into them. Clicking
 * the branch button builds a new popup from the model's current branches, and a pick goes back to
 * the model through setBranch(). The cover shown during creation is outside the layout, so the
 * page sizes it by hand.
 */
#include "user/create/CMRegionPage.h"
#include "kit/ShownText.h"

#include "core/create/CreateMenuModel.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/PaintedRows.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/ElideLabel.h"
#include "kit/feedback/PlainTip.h"
#include "kit/feedback/Spinner.h"
#include "user/create/CMColor.h"
#include "user/create/CMHeader.h"
#include "user/create/CMLocationRows.h"
#include "user/create/CMRowList.h"
#include "user/create/CMScroll.h"
#include "user/create/CMSymbol.h"
#include "user/create/CMText.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QPointer>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The branch menu's label: branch symbol, the branch in a monospaced face
// (elided in the middle), a chevron. A click opens the menu below it.
class BranchButton : public QAbstractButton {
public:
    explicit BranchButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setToolTip(plainTip(QStringLiteral("Branch to deploy")));
        ShownText::setAccessibleName(this, QStringLiteral("Branch to deploy"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        auto* branchIcon = new CMSymbol(QStringLiteral("arrow.triangle.branch"), CMColor::zinc400(), 9, this);
        row->addWidget(branchIcon);
        label = CMText::line(QString(), PGFont::mono(10.5), CMColor::zinc400(), this, Qt::ElideMiddle);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        label->setMaximumWidth(150);
        row->addWidget(label);
        row->addWidget(new CMSymbol(QStringLiteral("chevron.down"), CMColor::zinc400(), 8, this));
        // Runs after the last child is added: the symbols and label would otherwise take the
        // clicks meant for the button.
        for (QWidget* w : findChildren<QWidget*>())
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Empty until the page's refresh() fills it; branchShown() reads it back.
    ElideLabel* label;
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // Paints only the focus ring, since the child widgets draw themselves.
    void paintEvent(QPaintEvent*) override
    {
        if (!hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        Theme::drawRounded(p, QRectF(rect()), 4, QColor(), Theme::alpha(Theme::white(), 0.2));
    }
};

// The page's cover while the service is being created.
class Overlay : public QWidget {
public:
    // Belongs to no layout, so the page must give it a geometry. While shown it lies over its
    // siblings, and clicks land on it instead of the rows.
    explicit Overlay(QWidget* parent) : QWidget(parent)
    {
        auto* col = new QVBoxLayout(this);
        col->setSpacing(8);
        col->addStretch(1);
        col->addWidget(new Spinner(20, this), 0, Qt::AlignHCenter);
        col->addWidget(CMText::label(QStringLiteral("Creating service..."), 12, CMColor::zinc400(), this), 0,
                       Qt::AlignHCenter);
        col->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Theme::alpha(Theme::grey(Theme::Grey::g5), 0.5));
    }
};

// The repository strip's background: a dark tint with a hairline at the bottom.
class Strip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Theme::alpha(Theme::grey(Theme::Grey::zinc900), 0.3));
        p.fillRect(QRect(0, height() - 1, width(), 1), Theme::alpha(Theme::white(), 0.05));
    }
};

// The branches of the chosen repository, one painted row each: the branch
// name, with a checkmark beside the current one. A pick sets the branch to
// deploy and closes the picker.
class BranchList : public CMRowList {
public:
    BranchList(QStringList names, QString current, std::function<void(const QString&)> pick, QWidget* parent)
        : CMRowList(6, 0, parent), m_names(std::move(names)), m_current(std::move(current)), m_pick(std::move(pick)),
          m_height(PaintedRows::labelHeight(font()) + 8)
    {
        ShownText::setAccessibleName(this, QStringLiteral("Branches"));
        setRadio(true);
        // Called here and not in the base constructor, because count(), bodyHeight() and rowName()
        // resolve to this class only once its own constructor runs. The names and the row height
        // are already set by then.
        reset();
        // indexOf() gives -1 when the current branch is not among the names; then no row is made
        // current.
        const int at = int(m_names.indexOf(m_current));
        if (at >= 0)
            setCurrentRow(at);
    }
    QStringList names() const { return m_names; }

protected:
    static QFont font() { return PGFont::system(13); }
    int count() const override { return int(m_names.size()); }
    int bodyHeight(int, int) const override { return m_height; }
    QString rowName(int row) const override { return m_names.at(row); }
    bool rowSelected(int row) const override { return m_names.at(row) == m_current; }
    // Replaces the base painting, so the current branch gets no selected fill, only its checkmark.
    // The list is built with spacing 0, so the row's rectangle is also its body.
    void paintRow(QPainter& p, int row, const QRect& rect) override
    {
        // Rows of a menu: only the pointer's row is lit.
        if (row == hoverRow())
            Theme::drawRounded(p, QRectF(rect), 6, Theme::alpha(Theme::white(), 0.08), QColor());
        paintBody(p, row, rect);
    }
    void paintBody(QPainter& p, int row, const QRect& body) override
    {
        const int px = PGFont::symbolPx(11);
        const QRect in = body.adjusted(8, 0, -8, 0);
        if (rowSelected(row))
            p.drawPixmap(QRect(in.left(), in.center().y() - px / 2 + 1, px, px),
                         Icons::pixmap(QStringLiteral("checkmark"), Theme::white(), px, devicePixelRatioF()));
        // The checkmark's column is kept free in every row, so names line up whether or not they
        // are checked.
        const int x = in.left() + px + 6;
        p.setFont(font());
        p.setPen(Theme::white());
        // QRect::right() is left + width - 1, hence the + 1. A body 232 wide from 0 gives
        // in.right() = 223, so the text ends at 224, 8 px before the edge. The max() keeps a very
        // narrow row from producing a negative width.
        const QRect text(x, in.top(), std::max(0, in.right() + 1 - x), in.height());
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   ShownText::elided(p.fontMetrics(), m_names.at(row), Qt::ElideMiddle, text.width()));
    }
    void activate(int row) override
    {
        // A local copy, so the callback's argument does not depend on the list while the popup
        // closes.
        const QString name = m_names.at(row);
        if (m_pick)
            m_pick(name);
    }

private:
    QStringList m_names;
    QString m_current;
    std::function<void(const QString&)> m_pick;
    int m_height; // every row's
};

// The branch picker: a pop-up that lists the branches (of any number) in a
// painted list, closed by a pick, Escape or a click outside.
class BranchPopup : public QWidget {
public:
    BranchPopup(const QStringList& names, const QString& current, std::function<void(const QString&)> pick,
                QWidget* parent)
        : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        ShownText::setAccessibleName(this, QStringLiteral("Branch to deploy"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(4, 4, 4, 4);
        // With WA_DeleteOnClose, close() only schedules the deletion, so this lambda and the pick
        // it holds are still alive for the call that follows.
        list = new BranchList(names, current, [this, pick = std::move(pick)](const QString& name) {
            close();
            pick(name);
        }, this);
        list->setMaxVisibleHeight(320);
        col->addWidget(list);
        setFixedWidth(240);
        setFocusProxy(list);
    }
    BranchList* list;

protected:
    void showEvent(QShowEvent* e) override
    {
        QWidget::showEvent(e);
        // Focus goes to the list as soon as the popup shows, so the keys walk the branches without
        // a click first.
        list->setFocus(Qt::PopupFocusReason);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        Theme::drawRounded(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, Theme::grey(Theme::Grey::zinc900),
                           Theme::alpha(Theme::white(), 0.1));
    }
};

} // namespace

// The closing refresh() uses the strip, labels, list, scroll area and cover, so it must stay after
// all of them are created.
CMRegionPage::CMRegionPage(CreateMenuModel* model, QWidget* parent) : CMPage(model, parent)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_header = new CMHeader(QStringLiteral("Select Region"), [this] { m_model->back(); }, nullptr, this);
    col->addWidget(m_header);

    m_strip = new Strip(this);
    auto* sr = new QHBoxLayout(m_strip);
    sr->setContentsMargins(12, 7, 12, 8);
    sr->setSpacing(8);
    sr->addWidget(new CMSymbol(QStringLiteral("chevron.left.forwardslash.chevron.right"), CMColor::zinc500(), 11, m_strip));
    m_repoName = CMText::line(QString(), PGFont::system(12, QFont::Medium), CMColor::zinc300(), m_strip);
    sr->addWidget(m_repoName, 1);
    sr->addSpacing(6);
    auto* branch = new BranchButton(m_strip);
    m_branchButton = branch;
    connect(branch, &QAbstractButton::clicked, this, [this] {
        QWidget* picker = branchPicker();
        // Set here and not in branchPicker(), whose other callers own the widget they get. A popup
        // opened by a click deletes itself on closing, and the next click builds a new one with
        // the branches known then.
        picker->setAttribute(Qt::WA_DeleteOnClose);
        // The popup's top left corner goes to the button's bottom left one, in screen coordinates.
        picker->move(m_branchButton->mapToGlobal(QPoint(0, m_branchButton->height())));
        picker->show();
    });
    sr->addWidget(branch);
    col->addWidget(m_strip);

    // Created without a parent: the scroll area's setWidget() takes ownership of it.
    m_list = new CMLocationRows(model, CMLocationRows::Form::Region, 300);
    m_scroll = new CMScroll(300, 0, m_list, this);
    col->addWidget(m_scroll);

    m_overlay = new Overlay(this);
    m_overlay->hide();
    refresh();
}

QWidget* CMRegionPage::branchPicker()
{
    const QString current = m_model->currentBranch();
    // While the list has not come (or came empty), the current branch alone.
    const QStringList names = m_model->branches.isEmpty() ? QStringList{current} : m_model->branches;
    // The QPointer turns null if the model is destroyed while the popup is open, and a late pick
    // then does nothing.
    return new BranchPopup(names, current, [model = QPointer<CreateMenuModel>(m_model)](const QString& name) {
        if (model)
            model->setBranch(name);
    }, this);
}

CMRowList* CMRegionPage::branchList(QWidget* picker)
{
    // Unchecked cast: `picker` must come from branchPicker(). BranchPopup has no Q_OBJECT, so
    // qobject_cast could not be used here.
    return static_cast<BranchPopup*>(picker)->list;
}

// Safe to repeat, as it only copies model state into existing widgets. The list is refreshed
// before the scroll area is measured, because the height depends on the rows.
void CMRegionPage::refresh()
{
    const auto& repo = m_model->selectedRepo;
    m_strip->setVisible(repo.has_value());
    // The member is declared as Label, but CMText::line() made it as an ElideLabel. With no
    // repository chosen the strip is hidden and the old name stays in it.
    if (repo)
        static_cast<ElideLabel*>(m_repoName)->setFullText(repo->name);
    static_cast<BranchButton*>(m_branchButton)->label->setFullText(m_model->currentBranch());
    // The button's size hint follows its label, so the strip's layout has to ask for it again
    // after a new branch name.
    m_branchButton->updateGeometry();
    const bool busy = m_model->busy.has_value();
    m_branchButton->setEnabled(!busy);
    m_list->refresh();
    m_scroll->remeasure();
    // Any busy kind disables the branch button, but only "service" brings up the cover. An empty
    // optional compares unequal to the string, so the cover is hidden when nothing runs.
    m_overlay->setVisible(m_model->busy == QStringLiteral("service"));
    // isVisible() is also false while the page itself is hidden; resizeEvent() sets the cover's
    // geometry in that case too.
    if (m_overlay->isVisible()) {
        m_overlay->setGeometry(rect());
        m_overlay->raise();
    }
}

void CMRegionPage::resizeEvent(QResizeEvent* e)
{
    CMPage::resizeEvent(e);
    m_overlay->setGeometry(rect());
}

// isHidden() reflects the cover's own flag, so this answers correctly even when the page is not on
// screen.
bool CMRegionPage::overlayShown() const { return !m_overlay->isHidden(); }

// The full branch name, even when the label shows it elided.
QString CMRegionPage::branchShown() const
{
    return static_cast<BranchButton*>(m_branchButton)->label->fullText();
}
