/*
 * Offers a move to another workspace in two stages. The trailing button asks the model to open the
 * panel, where a target is chosen and then confirmed or cancelled. Each control only calls the
 * model; refresh() reads mvOpen, mvOptions, mvTarget, mvBusy and mvError from the form and sets
 * what is visible, enabled and selected.
 */
#include "user/tabs/serviceconfig/SettingsMove.h"
#include "kit/ShownText.h"

#include "core/serviceconfig/SettingsModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGSelect.h"
#include "kit/feedback/StatusLine.h"
#include "kit/frames/SwapWidget.h"
#include "kit/panel/SBTextButton.h"

#include <QHBoxLayout>

SettingsMove::SettingsMove(SettingsModel* model, QWidget* parent)
    : SFSection(QStringLiteral("folder.badge.gearshape"), QStringLiteral("Workspace"),
                QStringLiteral("Move this service to another workspace."), Theme::info(), parent),
      m(model)
{
    m_moveOpen = new PGButton(QStringLiteral("Move"), PGButton::Kind::Ghost, [model] { model->openMove(); });
    setTrailing(m_moveOpen);
    auto* note
        = Label::plain(QStringLiteral("The domain, container, volumes and history come with it. Nothing restarts. "
                                      "Both workspaces have to belong to the same owner."),
                       PGFont::system(11), Theme::muted(), nullptr);
    note->setWordWrap(true);
    addContent(note);
    m_movePanel = new QWidget;
    auto* h = new QHBoxLayout(m_movePanel);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    // This first select holds just the placeholder and has no handler; refresh() puts a connected
    // one in its place once the form has options.
    m_moveTarget = new PGSelect({{QString(), QStringLiteral("Choose a workspace…")}}, QString(), std::nullopt);
    ShownText::setAccessibleName(m_moveTarget, QStringLiteral("Target workspace"));
    h->addWidget(m_moveTarget);
    m_moveGo = new PGButton(QStringLiteral("Move"), PGButton::Kind::Ghost, [model] { model->pickMove(); });
    h->addWidget(m_moveGo);
    auto* cancel = new SBTextButton(QStringLiteral("Cancel"));
    connect(cancel, &QAbstractButton::clicked, this, [this] { m->cancelMove(); });
    h->addWidget(cancel);
    h->addStretch(1);
    addContent(m_movePanel);
    m_moveError = new StatusLine;
    addContent(m_moveError);
}

void SettingsMove::refresh()
{
    const SettingsForm& f = m->form();
    m_moveOpen->setVisible(!f.mvOpen);
    m_movePanel->setVisible(f.mvOpen);
    // The select takes its options when it is built, so a changed list means a new widget, while
    // an unchanged list only needs its value set. m_moveShown starts empty, which matches a form
    // without options.
    if (f.mvOptions != m_moveShown) {
        m_moveShown = f.mvOptions;
        // The placeholder's value is the empty string, so picking it clears the target and thereby
        // disables the confirming button below.
        QList<PGSelect::Option> options{{QString(), QStringLiteral("Choose a workspace…")}};
        for (const auto& [slug, name] : f.mvOptions)
            options.append({slug, name});
        auto* fresh = new PGSelect(options, f.mvTarget, std::nullopt, m_movePanel);
        ShownText::setAccessibleName(fresh, QStringLiteral("Target workspace"));
        connect(fresh, &PGSelect::picked, this, [this](const QVariant& v) { m->setMoveTarget(v.toString()); });
        swapWidget(m_movePanel->layout(), m_moveTarget, fresh);
        // The member has to follow the swap, as the next refresh() writes to it and uses it to
        // find the place in the layout.
        m_moveTarget = fresh;
    } else {
        m_moveTarget->setValue(f.mvTarget);
    }
    m_moveGo->setBusy(f.mvBusy);
    m_moveGo->setEnabled(!f.mvTarget.isEmpty() && !f.mvBusy);
    m_moveError->setError(f.mvError);
}
