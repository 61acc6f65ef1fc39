/*
 * Shows one target's deploy tasks and keeps the widgets in step with that target's row in the
 * model. The buttons change nothing here themselves: they call the model with the server id, and
 * refresh() later reads the row back and decides what is visible. The form is the only part
 * created and destroyed on the way; the rest is built once in the constructor.
 */
#include "user/servers/TaskBlock.h"

#include "core/servers/ServersModel.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGIcon.h"
#include "kit/feedback/LoadingRow.h"
#include "user/servers/TaskForm.h"
#include "user/servers/TaskList.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The empty state: a dashed frame whose whole rectangle opens the form.
class EmptyTasks : public QAbstractButton {
public:
    explicit EmptyTasks(QWidget* parent) : QAbstractButton(parent)
    {
        setText(QStringLiteral("No deploy tasks yet. Create the first pipeline."));
        // One line of text with 22 px above and below it.
        setFixedHeight(22 + QFontMetrics(PGFont::system(12)).height() + 22);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(Theme::border(), 1, Qt::CustomDashLine);
        // Dash lengths count in pen widths, so with this 1 px pen it is 4 px drawn and 3 px left
        // out.
        pen.setDashPattern({4, 3});
        p.setPen(pen);
        // Half a pixel inwards, so the 1 px stroke covers whole pixels and is not cut off at the
        // widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.setFont(PGFont::system(12));
        p.setPen(Theme::faint());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

TaskBlock::TaskBlock(Session*, ServersModel* model, const QString& serverId, QWidget* parent)
    : QWidget(parent), m_model(model), m_serverId(serverId)
{
    setObjectName(QStringLiteral("taskBlock"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 14, 14, 14);
    col->setSpacing(10);

    auto* head = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(5);
    auto* symbol = new Label(this);
    symbol->setPixmap(Icons::pixmap(QStringLiteral("terminal"), Theme::text(), 12, devicePixelRatioF()));
    titleRow->addWidget(symbol);
    titleRow->addWidget(Label::plain(QStringLiteral("Deploy tasks"), PGFont::system(12, QFont::DemiBold), Theme::text(), this));
    titleRow->addStretch(1);
    titles->addLayout(titleRow);
    titles->addWidget(Label::plain(QStringLiteral("Ordered command pipelines executed on this runner."),
                                   PGFont::system(10.5), Theme::faint(), this));
    head->addLayout(titles, 1);
    m_refresh = new PGIcon(QStringLiteral("arrow.clockwise"), Theme::muted(), QStringLiteral("Refresh tasks"),
                           [this] { m_model->loadTasks(m_serverId); }, this);
    head->addWidget(m_refresh);
    // A toggle: the current state is read from the model at each click, so a second click closes
    // the form again. The empty state below only ever opens it.
    auto* newTask = new PGButton(QStringLiteral("New task"), PGButton::Kind::Ghost, [this] {
        m_model->setTaskForm(m_serverId, !m_model->row(m_serverId).showTaskForm);
    }, this);
    newTask->setSymbol(QStringLiteral("plus"));
    head->addWidget(newTask);
    col->addLayout(head);

    // Keeps the form's place between the header and the error line, so refresh() can add the form
    // later without working out a position.
    m_formSlot = new QWidget(this);
    auto* slot = new QVBoxLayout(m_formSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_formSlot);

    m_errorLine = new QWidget(this);
    auto* err = new QHBoxLayout(m_errorLine);
    err->setContentsMargins(10, 10, 10, 10);
    m_errorText = Label::plain(QString(), PGFont::system(12), Theme::bad(), m_errorLine);
    m_errorText->setWordWrap(true);
    err->addWidget(m_errorText, 1);
    err->addWidget(new PGButton(QStringLiteral("Retry"), PGButton::Kind::Quiet, [this] { m_model->loadTasks(m_serverId); },
                                m_errorLine));
    Theme::setBackground(m_errorLine, Theme::alpha(Theme::bad(), 0.06));
    col->addWidget(m_errorLine);

    m_spinner = new LoadingRow(LoadingRow::busy(QMargins(12, 12, 12, 12)), std::nullopt, this);
    col->addWidget(m_spinner);

    m_list = new TaskList(model, serverId, this);
    col->addWidget(m_list);

    auto* empty = new EmptyTasks(this);
    connect(empty, &QAbstractButton::clicked, this, [this] { m_model->setTaskForm(m_serverId, true); });
    m_empty = empty;
    col->addWidget(m_empty);
    // Comes last because refresh() touches the widgets created above.
    refresh();
}

void TaskBlock::refresh()
{
    // Held as a copy, so the whole pass works on one state of the row even if a call below changes
    // the model.
    const ServersModel::Row row = m_model->row(m_serverId);
    m_refresh->setEnabled(!row.tasksLoading);
    // The form is created only when there is none yet; later refreshes leave it alone, and with it
    // what the user has typed.
    if (row.showTaskForm && !m_form) {
        m_form = new TaskForm(m_model, m_serverId, m_model->presets(), m_formSlot);
        m_formSlot->layout()->addWidget(m_form);
    } else if (!row.showTaskForm && m_form) {
        // Closing can start from a button inside the form, whose handler may still be running, so
        // the deletion waits for the event loop. The pointer is cleared at once, and the next
        // opening builds a new, blank form.
        m_form->deleteLater();
        m_form = nullptr;
    }
    m_formSlot->setVisible(row.showTaskForm);

    // The first case that applies: error, spinner, list, empty state.
    const bool error = row.tasksError.has_value();
    // The spinner stands for a first load or a reload with nothing to show. With 3 tasks on screen
    // a reload keeps the list; with 0 tasks it replaces the empty state by the spinner.
    const bool spinner = !error && (!row.tasksLoaded || (row.tasksLoading && row.tasks.isEmpty()));
    const bool list = !error && !spinner && !row.tasks.isEmpty();
    m_errorLine->setVisible(error);
    m_errorText->setText(row.tasksError.value_or(QString()));
    m_spinner->setVisible(spinner);
    m_list->setVisible(list);
    m_list->refresh();
    m_empty->setVisible(!error && !spinner && !list);
    // The visible parts may have changed the size hint, which a parent layout has to ask for
    // again.
    updateGeometry();
}

void TaskBlock::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::surface());
    // Drawn after the background, as a 1 px line along the top edge that sets the block off from
    // the target's line.
    p.fillRect(QRect(0, 0, width(), 1), Theme::alpha(Theme::border(), 0.7));
}
