/*
 * Page for picking where a database will be created: a scrolling list of locations over a footer
 * with one Create button. The constructor builds the widgets once, and refresh copies the model's
 * state into them. refresh can be run again at any moment, since it sets text, icon, enabled state
 * and fade afresh from the model. The spinner is a child laid over the button, outside any layout,
 * so placeBusy has to move it after each change of text or size.
 */
#include "user/create/CMServerPage.h"

#include "core/create/CreateMenuModel.h"
#include "kit/Icons.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/PrimaryButton.h"
#include "kit/feedback/PGBusy.h"
#include "user/create/CMColor.h"
#include "user/create/CMHairline.h"
#include "user/create/CMHeader.h"
#include "user/create/CMLocationRows.h"
#include "user/create/CMScroll.h"
#include "user/create/CMSymbol.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QPixmap>
#include <QVBoxLayout>

CMServerPage::CMServerPage(CreateMenuModel* model, QWidget* parent) : CMPage(model, parent)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new CMHeader(QStringLiteral("Select Server"), [this] { m_model->back(); },
                                new CMSymbol(QStringLiteral("globe"), CMColor::emerald(), 13), this));
    m_content = new QWidget(this);
    auto* body = new QVBoxLayout(m_content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_list = new CMLocationRows(model, CMLocationRows::Form::Database, 256);
    m_scroll = new CMScroll(256, 0, m_list, m_content);
    body->addWidget(m_scroll);
    body->addWidget(new CMHairline(m_content));
    auto* foot = new QVBoxLayout;
    foot->setContentsMargins(8, 8, 8, 8);
    m_create = new PrimaryButton(QString(), m_content);
    m_create->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_create->setIconSize(QSize(12, 12));
    // The button's size is set by the layout, so its resizes are watched from here to keep the
    // spinner in place.
    m_create->installEventFilter(this);
    connect(m_create, &QAbstractButton::clicked, this, [this] { m_model->createDatabase(); });
    m_busy = new PGBusy(m_create);
    m_busy->setColor(Theme::black());
    m_busy->hide();
    foot->addWidget(m_create);
    body->addLayout(foot);
    col->addWidget(m_content);
    refresh();
}

void CMServerPage::refresh()
{
    m_content->setVisible(m_model->dbType != nullptr);
    m_list->refresh();
    // Comes after the list's refresh, so that the rows are up to date when they are measured.
    m_scroll->remeasure();
    // Below this point dbType is dereferenced.
    if (!m_model->dbType)
        return;
    const bool creating = m_model->busy == QStringLiteral("database");
    if (creating) {
        // Room for the spinner where the icon goes.
        QPixmap room(12, 12);
        room.fill(Qt::transparent);
        m_create->setIcon(QIcon(room));
        m_create->setText(QStringLiteral("Creating..."));
    } else {
        m_create->setIcon(Icons::get(QStringLiteral("plus"), Theme::black()));
        QString name = m_model->dbType->name;
        // A single & in button text marks a shortcut letter, so "A&B" is passed as "A&&B" and
        // shows as "A&B".
        m_create->setText(QStringLiteral("Create ") + name.replace(QLatin1Char('&'), QStringLiteral("&&")));
    }
    m_busy->setVisible(creating);
    const bool enabled = !m_model->busy && m_model->location.has_value() && !m_model->locationsLoading;
    m_create->setEnabled(enabled);
    if (enabled) {
        // Setting null deletes the old effect, so the branch below makes a new one only when none
        // is installed.
        m_create->setGraphicsEffect(nullptr);
    } else if (!m_create->graphicsEffect()) {
        auto* fade = new QGraphicsOpacityEffect(m_create);
        fade->setOpacity(0.5);
        m_create->setGraphicsEffect(fade);
    }
    placeBusy();
}

void CMServerPage::placeBusy()
{
    // Where PrimaryButton draws its icon: centred with the text, 6 px before it.
    const QFontMetrics fm(m_create->font());
    const int textW = fm.size(Qt::TextShowMnemonic, m_create->text()).width();
    const int total = textW + 12 + 6;
    // With a 304 px button and 80 px of text, total is 98 and the spinner starts at x = 103.
    const int x = (m_create->width() - total) / 2;
    m_busy->move(x, (m_create->height() - 12) / 2);
}

bool CMServerPage::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_create && e->type() == QEvent::Resize)
        placeBusy();
    return CMPage::eventFilter(o, e);
}

// isHidden asks for the spinner's own flag; isVisible would also be false whenever the page itself
// is off screen.
bool CMServerPage::createBusyShown() const { return !m_busy->isHidden(); }
