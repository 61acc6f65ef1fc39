/*
 * Lets the user put together a deploy task from a name and a list of steps, and saves it through
 * the model. m_steps holds the truth: edits write into it, while adding, removing or taking over a
 * preset changes the list and then rebuilds the step rows from it. submit() turns name and steps
 * into a request body, and its reply comes back as an error or none for the banner. Closing only
 * clears a flag in the model; the block around the form deletes it.
 */
#include "user/servers/TaskForm.h"

#include "core/servers/ServersModel.h"
#include "core/servers/ServersRules.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/controls/FieldText.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGFieldLabel.h"
#include "kit/controls/PGIcon.h"
#include "kit/feedback/PGBanner.h"
#include "user/servers/FormField.h"
#include "user/servers/PresetChips.h"
#include "user/servers/PresetSheet.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

// The form starts with one blank step, and removeStep() refuses to take the last one, so there is
// at least one row to fill in.
TaskForm::TaskForm(ServersModel* model, const QString& serverId, const QList<PGPreset>& presets, QWidget* parent)
    : QWidget(parent), m_model(model), m_serverId(serverId), m_presets(presets), m_steps{PGStep{}}
{
    setObjectName(QStringLiteral("taskForm"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(10);

    auto* head = new QHBoxLayout;
    head->addWidget(Label::plain(QStringLiteral("New deploy task"), PGFont::system(12, QFont::DemiBold), Theme::text(), this));
    head->addStretch(1);
    head->addWidget(new PGIcon(QStringLiteral("xmark"), Theme::muted(), QStringLiteral("Close"), [this] {
        if (m_model)
            m_model->setTaskForm(m_serverId, false);
    }));
    col->addLayout(head);

    auto* fields = new QHBoxLayout;
    fields->setSpacing(12);
    auto* left = new QWidget(this);
    left->setFixedWidth(230);
    auto* leftCol = new QVBoxLayout(left);
    leftCol->setContentsMargins(0, 0, 0, 0);
    leftCol->setSpacing(10);
    m_nameField = formField(QStringLiteral("Task name"), QStringLiteral("Deploy frontend"), false, nullptr);
    // textEdited reports the user's typing only, not text set by code, so m_name follows what was
    // typed.
    connect(m_nameField, &QLineEdit::textEdited, this, [this](const QString& t) { m_name = t; });
    leftCol->addWidget(new PGFieldLabel(QStringLiteral("Task name"), m_nameField));
    if (!m_presets.isEmpty()) {
        // The chips are painted: the list is the server's.
        m_chips = new PresetChips(m_presets, [this](const PGPreset& preset) { addPreset(preset); });
        leftCol->addWidget(new PGFieldLabel(QStringLiteral("Presets"), m_chips));
    }
    leftCol->addStretch(1);
    fields->addWidget(left, 0, Qt::AlignTop);

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    // The step rows have a container and layout of their own, so rebuildSteps() can empty it
    // completely without touching the "Add command" button below.
    m_stepBox = new QWidget(this);
    m_stepLayout = new QVBoxLayout(m_stepBox);
    m_stepLayout->setContentsMargins(0, 0, 0, 0);
    m_stepLayout->setSpacing(6);
    right->addWidget(m_stepBox);
    auto* add = new PGButton(QStringLiteral("Add command"), PGButton::Kind::Quiet, [this] { addStep(); }, this);
    add->setSymbol(QStringLiteral("plus"));
    right->addWidget(add, 0, Qt::AlignLeft);
    right->addStretch(1);
    fields->addLayout(right, 1);
    col->addLayout(fields);

    m_banner = new PGBanner(QString(), Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"), std::nullopt, {}, this);
    m_banner->hide();
    col->addWidget(m_banner);

    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    foot->addWidget(new PGButton(QStringLiteral("Cancel"), PGButton::Kind::Ghost, [this] {
        if (m_model)
            m_model->setTaskForm(m_serverId, false);
    }));
    m_save = new PGButton(QStringLiteral("Save task"), PGButton::Kind::Solid, [this] { submit(); }, this);
    m_save->setSymbol(QStringLiteral("checkmark"));
    foot->addWidget(m_save);
    col->addLayout(foot);
    // Needs the step layout from above and creates the row of the first, blank step.
    rebuildSteps();
}

// An index out of range gives a null pointer, not a failure. The fields are replaced at every
// rebuild, so a pointer taken from here should not be kept across a change of the steps.
QLineEdit* TaskForm::commandField(int index) const { return m_commands.value(index); }
QLineEdit* TaskForm::cwdField(int index) const { return m_cwds.value(index); }

void TaskForm::rebuildSteps()
{
    // takeAt() hands over the layout item, which is deleted here directly. Its widget has to wait
    // for deleteLater(), because the rebuild may have been started by the trash button inside that
    // very row.
    while (QLayoutItem* item = m_stepLayout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    // Cleared along with the rows, so commandField() and cwdField() never return a field that is
    // about to be deleted.
    m_commands.clear();
    m_cwds.clear();
    // The handlers below capture i by value. That works because each change to the number of steps
    // rebuilds all rows: after step 1 of 0, 1, 2 is removed, the former step 2 gets a new row with
    // index 1.
    for (int i = 0; i < m_steps.size(); ++i) {
        auto* line = new QWidget(m_stepBox);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        Label* number = Label::plain(ServersRules::stepNumber(i), PGFont::mono(10), Theme::faint(), line);
        number->setFixedWidth(24);
        number->setAlignment(Qt::AlignCenter);
        row->addWidget(number);
        QLineEdit* command = formField(QStringLiteral("Command ") + ServersRules::stepNumber(i),
                                       QStringLiteral("npm run build"), true, line);
        // A step from a preset stands whole until its fields are edited; a
        // text longer than the field holds is replaced whole by what the
        // user types (FieldText).
        FieldText::setTooLong(command, FieldText::TooLong::Replace);
        FieldText::fill(command, m_steps.at(i).command.toString());
        connect(command, &QLineEdit::textEdited, this, [this, i, command] {
            // A row replaced by a rebuild lives on until the event loop deletes it, and its index
            // may by then lie past the end of a shortened list.
            if (i < m_steps.size())
                m_steps[i].command = FieldText::value(command);
        });
        row->addWidget(command, 1);
        QLineEdit* cwd = formField(QStringLiteral("Working directory ") + ServersRules::stepNumber(i),
                                   QStringLiteral("working directory (optional)"), true, line);
        cwd->setFixedWidth(190);
        FieldText::setTooLong(cwd, FieldText::TooLong::Replace);
        FieldText::fill(cwd, m_steps.at(i).cwd.value_or(QString()));
        connect(cwd, &QLineEdit::textEdited, this, [this, i, cwd] {
            if (i < m_steps.size())
                m_steps[i].cwd = FieldText::value(cwd); // a cleared field holds empty text, not none
        });
        row->addWidget(cwd);
        auto* remove = new PGIcon(QStringLiteral("trash"), Theme::muted(), QStringLiteral("Remove"), [this, i] { removeStep(i); }, line);
        // Disabled for a single step, in line with the check in removeStep().
        remove->setEnabled(m_steps.size() > 1);
        row->addWidget(remove);
        m_stepLayout->addWidget(line);
        m_commands << command;
        m_cwds << cwd;
    }
}

void TaskForm::addStep()
{
    // Text typed so far survives the rebuild, since each edit has already been written to m_steps.
    m_steps.append(PGStep{});
    rebuildSteps();
}

void TaskForm::removeStep(int index)
{
    if (m_steps.size() <= 1 || index < 0 || index >= m_steps.size())
        return;
    m_steps.removeAt(index);
    rebuildSteps();
}

void TaskForm::addPreset(const PGPreset& preset)
{
    // A preset without fields becomes a step at once. One with fields first opens a sheet, and its
    // step is added when the sheet delivers it.
    if (!preset.hasFields()) {
        m_steps.append(ServersRules::plainPresetStep(preset));
        rebuildSteps();
        return;
    }
    // One preset sheet at a time: the flag is set before the sheet is presented and cleared by
    // either of its two callbacks.
    if (m_sheetOpen)
        return;
    m_sheetOpen = true;
    // The sheet is given window(), not the form, so the form may be closed and deleted while the
    // sheet is still open; both callbacks check for that.
    QPointer<TaskForm> self(this);
    auto* sheet = new PresetSheet(
        preset,
        [self] {
            if (self)
                self->m_sheetOpen = false;
        },
        [self](const PGStep& step) {
            if (!self)
                return;
            self->m_sheetOpen = false;
            self->m_steps.append(step);
            self->rebuildSteps();
        },
        window());
    sheet->present();
}

void TaskForm::showError()
{
    // Without an error the banner is only hidden and keeps its old text, which is replaced before
    // it matters again.
    m_banner->setVisible(m_error.has_value());
    if (m_error)
        m_banner->setText(*m_error);
}

void TaskForm::submit()
{
    // While a save is under way a further call is dropped, so the same task is not sent twice.
    if (m_busy || !m_model)
        return;
    const std::optional<QJsonObject> body = ServersRules::taskBody(m_name, m_steps);
    // No body means the name or steps did not meet the rules: the message appears, nothing is sent
    // and the form stays editable.
    if (!body) {
        m_error = ServersRules::RequiredText;
        showError();
        return;
    }
    // Busy state, cleared error and disabled button are all set before saveTask(), so a reply that
    // arrives during the call is not overwritten afterwards.
    m_busy = true;
    m_error.reset();
    m_save->setBusy(true);
    m_save->setEnabled(false);
    showError();
    QPointer<TaskForm> self(this);
    m_model->saveTask(m_serverId, *body, this, [self](std::optional<QString> error) {
        // The target may have been closed before the reply, and the form deleted with it.
        if (!self)
            return;
        self->m_busy = false;
        // A reply without an error hides the banner; with one, name and steps are still in place
        // for another try.
        self->m_error = error;
        self->m_save->setBusy(false);
        self->m_save->setEnabled(true);
        self->showError();
    });
}

void TaskForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the border's stroke lies within the widget and on whole pixels.
    Theme::drawRounded(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, Theme::surface(), Theme::border());
}
