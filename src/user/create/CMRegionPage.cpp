#include "user/create/CMRegionPage.h"
#include "kit/controls/Menu.h"
#include "kit/ShownText.h"

#include "core/create/CreateMenuModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/ElideLabel.h"
#include "kit/feedback/PlainTip.h"
#include "kit/feedback/Spinner.h"
#include "user/create/CMColor.h"
#include "user/create/CMHeader.h"
#include "user/create/CMLocationRows.h"
#include "user/create/CMScroll.h"
#include "user/create/CMSymbol.h"
#include "user/create/CMText.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QMenu>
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
        for (QWidget* w : findChildren<QWidget*>())
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    ElideLabel* label;
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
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

} // namespace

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
        QMenu* menu = branchMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_branchButton->mapToGlobal(QPoint(0, m_branchButton->height())));
    });
    sr->addWidget(branch);
    col->addWidget(m_strip);

    m_list = new CMLocationRows(model, CMLocationRows::Form::Region);
    m_scroll = new CMScroll(300, 0, m_list, this);
    connect(m_scroll, &CMScroll::nearEnd, m_list, [list = m_list] {
        if (list->hasMore())
            list->buildMore();
    });
    col->addWidget(m_scroll);

    m_overlay = new Overlay(this);
    m_overlay->hide();
    refresh();
}

QMenu* CMRegionPage::branchMenu()
{
    auto* menu = new Menu(this);
    const QString current = m_model->currentBranch();
    // A list cut at its first entries still offers the branch in use.
    QStringList names = m_model->branches;
    if (names.isEmpty() || (names.size() >= CreateMenuModel::MenuBranches && !names.contains(current)))
        names.prepend(current);
    for (const QString& name : names) {
        QString title = name;
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* a = menu->addAction(title);
        a->setCheckable(true);
        a->setChecked(name == current);
        connect(a, &QAction::triggered, this, [this, name] { m_model->setBranch(name); });
    }
    return menu;
}

void CMRegionPage::refresh()
{
    const auto& repo = m_model->selectedRepo;
    m_strip->setVisible(repo.has_value());
    if (repo)
        static_cast<ElideLabel*>(m_repoName)->setFullText(repo->name);
    static_cast<BranchButton*>(m_branchButton)->label->setFullText(m_model->currentBranch());
    m_branchButton->updateGeometry();
    const bool busy = m_model->busy.has_value();
    m_branchButton->setEnabled(!busy);
    m_list->refresh();
    m_scroll->remeasure();
    m_overlay->setVisible(m_model->busy == QStringLiteral("service"));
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

bool CMRegionPage::overlayShown() const { return !m_overlay->isHidden(); }

QString CMRegionPage::branchShown() const
{
    return static_cast<BranchButton*>(m_branchButton)->label->fullText();
}
