/*
 * Lays out the branch panel and keeps its widgets in step with the tab's PreviewsModel. The
 * constructor wires the field, the branch menu and the button to the two callbacks in m_actions,
 * and showState() brings the owner's answer back into the widgets. A branch picked from the menu
 * takes the same input callback as typing, so the name reaches the field only when the owner has
 * stored it in branchInput and calls showState() again.
 */
#include "user/tabs/previews/SCBranchPicker.h"
#include "kit/controls/Menu.h"
#include "kit/ShownText.h"

#include "kit/Icons.h"
#include "kit/Theme.h"
#include "core/previews/PreviewsModel.h"
#include "kit/feedback/PlainTip.h"
#include "user/tabs/servicecore/SC.h"
#include "user/tabs/servicecore/SCCompactLabel.h"
#include "kit/controls/FieldText.h"
#include "kit/controls/PGField.h"
#include "kit/controls/PGMiniButton.h"
#include "kit/controls/BareToolButton.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

SCBranchPicker::SCBranchPicker(Actions actions, QWidget* parent) : QWidget(parent), m_actions(std::move(actions))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(8);
    col->addWidget(new SCCompactLabel(QStringLiteral("arrow.triangle.branch"),
                                      QStringLiteral("Spin up a preview from any branch (no PR needed)"), Theme::muted(),
                                      11.5, this));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_field = new QLineEdit(this);
    ShownText::setPlaceholder(m_field, QStringLiteral("branch name (e.g. feature/login)"));
    ShownText::setAccessibleName(m_field, QStringLiteral("Branch name"));
    PGField::compact(m_field, true);
    // A branch name longer than the field holds is replaced whole by what
    // the user types; edits report the field's value, never a slice.
    FieldText::setTooLong(m_field, FieldText::TooLong::Replace);
    // Return only ends the edit: deploying is the button's alone.
    connect(m_field, &QLineEdit::textEdited, this, [this] {
        // QLineEdit emits textEdited for the user's edits and not for setText(). The callback is
        // tested first because calling an empty std::function throws.
        if (m_actions.input)
            m_actions.input(FieldText::value(m_field));
    });
    row->addWidget(m_field, 1);

    m_menu = new QToolButton(this);
    m_menu->setAutoRaise(true);
    m_menu->setIcon(Icons::get(QStringLiteral("chevron.down"), Theme::muted()));
    m_menu->setToolTip(plainTip(QStringLiteral("Pick a branch")));
    ShownText::setAccessibleName(m_menu, QStringLiteral("Pick a branch"));
    m_menu->setPopupMode(QToolButton::InstantPopup);
    BareToolButton::apply(m_menu, 2, false);
    // setMenu() does not take ownership, so the button is also made the menu's parent and the two
    // are deleted together.
    m_menu->setMenu(new Menu(m_menu));
    // Stays hidden until showState() brings a list with at least one branch.
    m_menu->hide();
    row->addWidget(m_menu);

    m_deploy = new PGMiniButton(QStringLiteral("Deploy"), SC::indigo(), QString(), this);
    connect(m_deploy, &QAbstractButton::clicked, this, [this] {
        if (m_actions.deploy)
            m_actions.deploy();
    });
    row->addWidget(m_deploy);
    col->addLayout(row);
}

void SCBranchPicker::showState(const PreviewsModel& m)
{
    FieldText::show(m_field, m.branchInput);
    // The menu is rebuilt only when the list differs from the one it was built from, so a state
    // change such as a keystroke leaves its actions alone. clear() deletes the old actions the
    // menu owns, and their connections go with them.
    if (m.branchList != m_entries) {
        m_entries = m.branchList;
        QMenu* menu = m_menu->menu();
        menu->clear();
        for (const QString& name : m_entries) {
            QString title = name;
            // QMenu reads a single & as a shortcut mark, so it is doubled for display: "fix&test"
            // becomes "fix&&test" and is drawn as "fix&test". The action reports the unaltered
            // name, not this title.
            title.replace(QLatin1Char('&'), QStringLiteral("&&"));
            QAction* a = menu->addAction(title);
            connect(a, &QAction::triggered, this, [this, name] {
                if (m_actions.input)
                    m_actions.input(name);
            });
        }
    }
    m_menu->setVisible(!m_entries.isEmpty());
    m_deploy->setText(m.branchDeploying ? QStringLiteral("Deploying…") : QStringLiteral("Deploy"));
    m_deploy->setEnabled(m.canDeployBranch());
    // The two captions differ in width, so the layout is told to ask for the button's size again.
    m_deploy->updateGeometry();
}

void SCBranchPicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Theme::drawRounded(p, QRectF(rect()), 8, Theme::alpha(Theme::raised(), 0.5), Theme::border());
}
