/*
 * Shows the move to another workspace as one of two states, a Move button or a row with a picker,
 * and sends clicks and picks to the model. No transfer state is kept here: refresh() reads it all
 * from the model's form, so a click shows its effect only once refresh() runs again. The picker is
 * made lazily and replaced when the workspaces on offer change, which is why m_target is null
 * until the first refresh().
 */
#include "user/tabs/dbsettings/DbSettingsWorkspace.h"
#include "kit/ShownText.h"

#include "core/database/DBSettingsModel.h"
#include "kit/Theme.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGSelect.h"
#include "kit/feedback/StatusLine.h"
#include "kit/panel/SBTextButton.h"
#include "user/tabs/database/DBHeader.h"
#include "user/tabs/dbsettings/DbSettingsParts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

DbSettingsWorkspace::DbSettingsWorkspace(DBSettingsModel* model, QWidget* parent) : QWidget(parent), m(model)
{
    QWidget* w = this;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(new DBHeader(QStringLiteral("Workspace"), Theme::muted(), w));

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addLayout(DbSettingsParts::titled(QStringLiteral("Move to another workspace"),
                                           QStringLiteral("The domain, container, volumes and history come with it. "
                                                          "Nothing restarts."),
                                           w),
                   1);
    m_moveOpen = new GhostButton(QStringLiteral("Move"), w);
    connect(m_moveOpen, &QAbstractButton::clicked, this, [this] { m->openTransfer(); });
    row->addWidget(m_moveOpen, 0, Qt::AlignTop);
    col->addLayout(row);

    m_pickerRow = new QWidget(w);
    auto* ph = new QHBoxLayout(m_pickerRow);
    ph->setContentsMargins(0, 0, 0, 0);
    ph->setSpacing(8);
    // The picker is made by refreshTargets(), first in this row.
    m_moveGo = new PGButton(QStringLiteral("Move"), PGButton::Kind::Ghost, m_pickerRow);
    connect(m_moveGo, &QAbstractButton::clicked, this, [this] { m->runTransfer(); });
    ph->addWidget(m_moveGo, 0, Qt::AlignVCenter);
    auto* cancel = new SBTextButton(QStringLiteral("Cancel"), m_pickerRow);
    connect(cancel, &QAbstractButton::clicked, this, [this] { m->cancelTransfer(); });
    ph->addWidget(cancel, 0, Qt::AlignVCenter);
    col->addWidget(m_pickerRow);

    m_transferLine = new StatusLine(w);
    col->addWidget(m_transferLine);
}

void DbSettingsWorkspace::refresh()
{
    const DBSettingsForm& f = m->form();
    // The button and the picker row stand in for each other, so exactly one of them is shown.
    m_moveOpen->setVisible(!f.transferOpen);
    m_pickerRow->setVisible(f.transferOpen);
    refreshTargets();
    m_moveGo->setText(f.transferBusy ? QStringLiteral("Moving…") : QStringLiteral("Move"));
    // An empty target is what the "Choose a workspace…" option stands for, so the move can't start
    // until a real one is chosen, nor a second time while one is running.
    m_moveGo->setEnabled(!f.transferTarget.isEmpty() && !f.transferBusy);
    m_transferLine->setStatus(f.transferError, std::nullopt);
}

void DbSettingsWorkspace::refreshTargets()
{
    const DBSettingsForm& f = m->form();
    // The picker is made again only when its options have changed. The
    // model keeps its list between steps, so a step that left it alone is
    // told by the list's shared data, without reading its workspaces.
    const QList<Workspace>& options = f.transferOptions;
    // The sizes are compared first because std::equal reads as many items from the second list as
    // the first one has. Equal data pointers are proof enough: m_targetsShown holds a share of the
    // data, so a change to the model's list has to detach and gets another address. Otherwise slug
    // and name decide, the only two fields the picker uses.
    const bool same = m_target && options.size() == m_targetsShown.size()
        && (options.constData() == m_targetsShown.constData()
            || std::equal(options.begin(), options.end(), m_targetsShown.begin(),
                          [](const Workspace& a, const Workspace& b) { return a.slug == b.slug && a.name == b.name; }));
    if (!same) {
        m_targetsShown = options;
        // This list hides the reference of the same name above, so the loop has to read the
        // workspaces from the form. The first option has an empty value and serves as the
        // placeholder.
        QList<PGSelect::Option> options{{QString(), QStringLiteral("Choose a workspace…")}};
        for (const Workspace& w : f.transferOptions)
            options.append({w.slug, w.name});
        auto* picker = new PGSelect(options, f.transferTarget, std::nullopt, m_pickerRow);
        picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        ShownText::setAccessibleName(picker, QStringLiteral("Target workspace"));
        connect(picker, &PGSelect::picked, this, [this](const QVariant& v) { m->setTransferTarget(v.toString()); });
        // The cast holds because the constructor gives m_pickerRow a QHBoxLayout.
        auto* row = static_cast<QHBoxLayout*>(m_pickerRow->layout());
        // The old picker is hidden at once but deleted later, since this can run while it is still
        // emitting picked. Deleting it on the spot would pull it from under its own signal.
        if (m_target) {
            row->removeWidget(m_target);
            m_target->hide();
            m_target->deleteLater();
        }
        // Position 0 keeps the picker before Move and Cancel, and the stretch of 1 gives it the
        // width they leave.
        row->insertWidget(0, picker, 1);
        m_target = picker;
    }
    // Done for a kept picker too, so the choice shown follows the form even when the options
    // stayed the same.
    m_target->setValue(f.transferTarget);
}
