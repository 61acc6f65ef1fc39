/*
 * Stacks an error banner, a panel with the event list and a loading row in one column, and shows
 * or hides them by what the model holds. The constructor starts the first load and the Refresh
 * button repeats it; neither touches the widgets with the result. The model's changed signal runs
 * render(), the one place that reads events and error back.
 */
#include "user/mesh/PGActivityPanel.h"

#include "core/mesh/MeshActivity.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/feedback/PGBanner.h"
#include "kit/frames/PGPanel.h"
#include "kit/feedback/LoadingRow.h"
#include "user/mesh/MeshEventList.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

PGActivityPanel::PGActivityPanel(Session* session, const QString& slug, QWidget* parent)
    : QWidget(parent), m_model(new MeshActivityModel(session, slug, this))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);

    m_banner = new PGBanner(QString(), Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"), std::nullopt, {},
                            this);
    col->addWidget(m_banner);

    m_panel = new PGPanel(QStringLiteral("Activity"),
                          QStringLiteral("Devices joining and leaving, approvals, keys and policy changes."), this);
    auto* refresh = new PGButton(QStringLiteral("Refresh"), PGButton::Kind::Ghost, [this] { m_model->load(); }, m_panel);
    refresh->setSymbol(QStringLiteral("arrow.clockwise"));
    m_refresh = refresh;
    m_panel->setAccessory(refresh);
    auto* content = new QWidget(m_panel);
    auto* cl = new QVBoxLayout(content);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    m_empty = Label::plain(QStringLiteral("Nothing has happened in this network yet."), PGFont::system(12),
                           Theme::muted(), content);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 26, 0, 26);
    cl->addWidget(m_empty);
    m_list = new MeshEventList(content);
    cl->addWidget(m_list);
    m_panel->setContent(content);
    col->addWidget(m_panel);

    m_spinnerBox = new LoadingRow(LoadingRow::Look{QMargins(20, 20, 20, 20), 16, {}, false, {}}, std::nullopt, this);
    col->addWidget(m_spinnerBox);
    col->addStretch(1);

    // Connected before load(), so a change reported during the call is not missed. The render() in
    // between gives the widgets their state for a model that has loaded nothing yet.
    connect(m_model, &MeshActivityModel::changed, this, &PGActivityPanel::render);
    render();
    m_model->load();
}

// Asks for the row's own hidden flag, not isVisible(), which would also be false while the panel
// itself is not on screen.
bool PGActivityPanel::isSpinning() const { return !m_spinnerBox->isHidden(); }

void PGActivityPanel::render()
{
    const auto& events = m_model->events();
    m_banner->setVisible(m_model->error().has_value());
    if (m_model->error())
        m_banner->setText(*m_model->error());
    m_spinnerBox->setVisible(!events.has_value());
    m_panel->setVisible(events.has_value());
    // No value means nothing is loaded, which differs from a loaded list with no events; the list
    // must not be dereferenced before this check.
    if (!events)
        return;
    m_empty->setVisible(events->isEmpty());
    m_list->setVisible(!events->isEmpty());
    m_list->setEvents(*events);
}
