/*
 * Builds the entries once and ties each to a step of the model, mostly a change of view. The page
 * switches no views itself: a click tells the model where to go. Later refreshes change just the
 * visibility of the Windows entry, and items() leaves out what is hidden.
 */
#include "user/create/CMMainPage.h"

#include "core/create/CreateMenuModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/frames/RoundedFrame.h"
#include "user/create/CMColor.h"
#include "user/create/CMIconBox.h"
#include "user/create/CMMainItem.h"
#include "user/create/CMWindowsMark.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The Windows mark on a blue plate, 40 px square.
class WindowsTile : public RoundedFrame {
public:
    explicit WindowsTile(QWidget* parent = nullptr) : RoundedFrame(8, Theme::alpha(CMColor::blue(), 0.1), QColor(), parent)
    {
        setFixedSize(40, 40);
        auto* box = new QHBoxLayout(this);
        // Margins of 10 on a 40 px tile leave exactly the 20 px that the mark is given.
        box->setContentsMargins(10, 10, 10, 10);
        box->addWidget(new CMWindowsMark(20, this));
    }
};

} // namespace

CMMainPage::CMMainPage(CreateMenuModel* model, QWidget* parent) : CMPage(model, parent)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(8, 8, 8, 8);
    col->setSpacing(4);
    auto* heading = new Label(QStringLiteral("DEPLOY SERVICE"), this);
    heading->setTextFormat(Qt::PlainText);
    QFont hf = PGFont::system(10.5, QFont::Bold);
    hf.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    heading->setFont(hf);
    Theme::setTextColor(heading, CMColor::zinc500());
    heading->setContentsMargins(12, 8, 12, 4);
    col->addWidget(heading);

    // Creates the entry, connects it and appends it to the layout and m_items alike, so the order
    // of the calls below is the order on screen and in items(). It captures by reference and is
    // used only within this constructor; the action itself is moved into the connection.
    auto add = [&](const QString& title, std::optional<QString> badge, const QString& subtitle, QWidget* icon,
                   std::function<void()> action) {
        auto* item = new CMMainItem(title, badge, subtitle, icon, this);
        connect(item, &QAbstractButton::clicked, this, std::move(action));
        col->addWidget(item);
        m_items << item;
        return item;
    };
    add(QStringLiteral("Apps"), std::nullopt,
        QStringLiteral("n8n, Uptime Kuma, MinIO and more \u2014 installed already wired up."),
        new CMIconBox(QStringLiteral("shippingbox"), CMColor::violet(), 40), [this] {
            // This is the one entry that does more than change the view: it also asks the model to
            // load the templates.
            m_model->go(CMView::marketplace);
            m_model->loadTemplates();
        });
    // The tile gets a fill of its own here; without it the background would be the white tint at
    // 10 %.
    add(QStringLiteral("GitHub Repo"), std::nullopt, QStringLiteral("Deploy directly from a public or private repository."),
        new CMIconBox(QStringLiteral("chevron.left.forwardslash.chevron.right"), Theme::white(), 40, CMColor::github()),
        [this] { m_model->go(CMView::github); });
    add(QStringLiteral("Database"), std::nullopt, QStringLiteral("Provision a managed Postgres, Redis, MySQL or Mongo."),
        new CMIconBox(QStringLiteral("cylinder.split.1x2"), CMColor::emerald(), 40),
        [this] { m_model->go(CMView::database); });
    add(QStringLiteral("Linux Server"), std::nullopt,
        QStringLiteral("A bare Linux box \u2014 pick a distro, connect via SSH & Terminal."),
        new CMIconBox(QStringLiteral("shippingbox.and.arrow.backward"), CMColor::sky(), 40),
        [this] { m_model->go(CMView::blank); });
    // Kept in a field because refresh() shows and hides this entry. It is built for everyone, so a
    // change of rights needs no new page.
    m_windows = add(QStringLiteral("Windows VM"), QStringLiteral("Admin"),
                    QStringLiteral("Full Windows desktop/server \u2014 connect via Remote Desktop (RDP)."),
                    new WindowsTile, [this] { m_model->go(CMView::windows); });
    // Must follow the line that sets m_windows, which refresh() uses without a check.
    refresh();
}

QList<CMMainItem*> CMMainPage::items() const
{
    QList<CMMainItem*> out;
    // isHidden() looks at the entry's own flag, so the result is right before the menu opens too.
    // With the Windows entry hidden, four of the five remain.
    for (CMMainItem* i : m_items)
        if (!i->isHidden())
            out << i;
    return out;
}

void CMMainPage::refresh() { m_windows->setVisible(m_model->showsWindows()); }
