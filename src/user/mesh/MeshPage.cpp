/*
 * Fills the pane once, in its constructor: the network's screen when a workspace is selected at
 * that moment, otherwise a titled frame with a prompt and no refresh.
 */
#include "user/mesh/MeshPage.h"

#include "core/Nav.h"
#include "core/Session.h"
#include "kit/feedback/Empty.h"
#include "kit/frames/Screen.h"
#include "user/mesh/PGMeshScreen.h"

#include <QVBoxLayout>

MeshPage::MeshPage(Session* session, Nav* nav, QWidget* parent) : QWidget(parent), m_session(session), m_nav(nav)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // A null `nav` counts as no workspace selected.
    if (nav && nav->workspace()) {
        m_screen = new PGMeshScreen(session, nav, *nav->workspace(), this);
        col->addWidget(m_screen);
        return;
    }
    auto* frame = new Screen(QStringLiteral("Mesh"), this);
    frame->setSubtitle(PGMeshScreen::Subtitle);
    frame->setRefreshable(false);
    frame->setContent(new Empty(QStringLiteral("Pick a workspace"), frame));
    col->addWidget(frame);
}
