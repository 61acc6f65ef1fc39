/*
 * Turns a server's deploy tasks into painted rows, with child widgets laid over the rows for step
 * commands and run output. refresh() takes a snapshot of the tasks, brings the child widgets in
 * line with the model's open and output state, then lays everything out. The same geometry helpers
 * serve painting, hit parts, row heights and child placement, so a change to spacing has to go
 * through them. Presses go to the model, and the rows show the result once refresh() and a repaint
 * have read it back.
 */
#include "user/servers/TaskList.h"

#include "core/servers/ServersModel.h"
#include "core/servers/ServersRules.h"
#include "kit/Clipboard.h"
#include "core/Timers.h"
#include "kit/Confirmer.h"
#include "kit/PGFont.h"
#include "kit/TableCells.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/controls/PGCopyButton.h"
#include "kit/feedback/PlainTip.h"
#include "user/servers/StepCommand.h"
#include "user/servers/TaskOutput.h"

#include <QFontMetrics>
#include <QPainter>
#include <QSet>

namespace {

// The side margin shared by the header, the step lines and the output panel, which keeps their
// edges aligned.
constexpr int kTaskSide = 10;
constexpr int kCopy = 20; // the copy button at the end of a step line

// Measuring and drawing both take their fonts from these functions, so a size changed here moves
// the layout along with the text.
QFont taskNameFont() { return PGFont::system(12, QFont::DemiBold); }
QFont taskSmallFont() { return PGFont::system(10); }
QFont smallMono() { return PGFont::mono(10); }
QFont stepFont() { return PGFont::mono(10.5); }
QFont cwdFont() { return PGFont::mono(9.5); }

// A command as the task's line (and a step's name on the bus) gives it: its
// first line, at most 512 characters (a command can hold a whole script; an
// open step shows all of it, and the copy button copies all of it).
QString shownCommand(const TextLines& command) { return command.line(0, 512); }

QString runText(bool running) { return running ? QStringLiteral("Running") : QStringLiteral("Run"); }

// Rectangles relative to the row's top left corner; paintRow() moves them down by the row's top.
struct TaskHeader {
    QRect chevron, run, trash;
};

// Laid out from the right edge inwards. At width 600 the trash button starts at 600 - 10 - 26 =
// 564 and the Run button ends 10 px before it. The Run button is sized by its current label, so
// `running` must match what is painted, or the hit area and the picture differ.
TaskHeader taskHeader(bool running, int width)
{
    TaskHeader h;
    h.chevron = QRect(kTaskSide, (TaskList::HeaderHeight - 26) / 2, 26, 26);
    h.trash = QRect(width - kTaskSide - 26, h.chevron.top(), 26, 26);
    const QSize runSize = PaintedRows::buttonSize(PGButton::Kind::Solid, QStringLiteral("play.fill"), runText(running));
    h.run = QRect(h.trash.left() - 10 - runSize.width(), (TaskList::HeaderHeight - runSize.height()) / 2,
                  runSize.width(), runSize.height());
    return h;
}

} // namespace

// The model must be valid here already, since refresh() reads from it before the constructor
// returns.
TaskList::TaskList(ServersModel* model, const QString& serverId, QWidget* parent)
    : PaintedRows(parent), m_model(model), m_serverId(serverId)
{
    setObjectName(QStringLiteral("taskList"));
    ShownText::setAccessibleName(this, QStringLiteral("Deploy tasks"));
    refresh();
}

// The child widgets are settled before relayout(), because row heights are measured from them.
// Panels and command views of tasks that stay open are reused.
void TaskList::refresh()
{
    m_tasks = m_model->row(m_serverId).tasks;
    QSet<QString> wanted;
    QSet<QString> open;
    for (const PGDeployTask& t : std::as_const(m_tasks)) {
        const ServersModel::Task state = m_model->task(t.id);
        if (state.open) {
            open.insert(t.id);
            syncCommands(t.id, t.stepList());
        }
        // An output panel needs both an open task and an output in the model; without either, the
        // id stays out of `wanted` and an existing panel is dropped below.
        if (!state.open || !state.output)
            continue;
        wanted.insert(t.id);
        TaskOutput* out = m_outputs.value(t.id);
        if (!out) {
            out = new TaskOutput(this);
            m_outputs.insert(t.id, out);
            // A child created after its parent is on screen stays hidden until it is shown
            // explicitly.
            out->QWidget::show();
        }
        // A run without a verdict yet is passed as not ok; while it is running, render() picks the
        // hourglass before it looks at that value.
        out->render(*state.output, state.running, state.ok.value_or(false));
    }
    // This also catches tasks that have left the list, as their ids were never added to `wanted`.
    // erase() returns the next iterator, so the loop steps forward by hand only when it keeps an
    // entry.
    for (auto it = m_outputs.begin(); it != m_outputs.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->deleteLater();
        it = m_outputs.erase(it);
    }
    for (auto it = m_commands.begin(); it != m_commands.end();) {
        if (open.contains(it.key())) {
            ++it;
            continue;
        }
        for (StepCommand* c : std::as_const(it.value()))
            c->deleteLater();
        it = m_commands.erase(it);
    }
    relayout();
}

// The command views of an open task: one per step, each holding its step's
// command (the same command again shares its bytes: nothing is read).
void TaskList::syncCommands(const QString& taskId, const QList<PGStep>& steps)
{
    // operator[] creates the entry even for a task without steps, so m_commands is empty exactly
    // when the last refresh found no open task. resizeEvent() relies on this.
    QList<StepCommand*>& views = m_commands[taskId];
    while (views.size() > steps.size())
        views.takeLast()->deleteLater();
    while (views.size() < steps.size()) {
        auto* view = new StepCommand(this);
        view->show();
        views << view;
    }
    // Views belong to positions, not to particular steps: when a middle step goes, the last view
    // is dropped and the others take over the commands that moved up.
    for (int k = 0; k < steps.size(); ++k) {
        views.at(k)->setCommand(steps.at(k).command);
        ShownText::setAccessibleName(views.at(k), QStringLiteral("Command ") + ServersRules::stepNumber(k));
    }
}

QString TaskList::shownCwd(const QString& cwd, int room)
{
    // Measured with the pixel that whole-pixel advances may lack, so a
    // directory that fits is never cut.
    const int cw = std::min(TableCells::advance(cwdFont(), cwd), room);
    return ShownText::elided(QFontMetrics(cwdFont()), cwd, Qt::ElideLeft, cw);
}

// Works from the right edge towards the number, and the command gets what is left. At width 600
// the line is 580 wide, the copy button starts at 589 - 4 - 20 = 565, and a long directory takes
// at most 580 / 3 = 193 px, from 366 to 559. The command then has to end before 358.
TaskList::StepLine TaskList::stepLine(const QString& taskId, const QList<PGStep>& steps, int k, int top, int width) const
{
    const QFontMetrics fmStep(stepFont());
    StepLine s;
    const int lineW = width - 2 * kTaskSide;
    const int nx = kTaskSide + 9;
    s.number = QRect(nx, top + 6, 30, fmStep.height());
    const int right0 = kTaskSide + lineW - 1;
    s.copy = QRect(right0 - 4 - kCopy, top + 6 + (fmStep.height() - kCopy) / 2, kCopy, kCopy);
    int right = s.copy.left() - 6;
    const QString cwd = steps.at(k).cwd.value_or(QString());
    // Without a directory s.cwd stays a null rectangle, which paintRow() tests, and the command
    // gains the room.
    if (!cwd.isEmpty()) {
        const int cw = std::min(TableCells::advance(cwdFont(), cwd), lineW / 3);
        s.cwd = QRect(right - cw, top + 6, cw, fmStep.height());
        right -= cw + 8;
    }
    // The number is measured as written, so a wider number pushes the command to the right instead
    // of running into it.
    const int cx = nx + QFontMetrics(smallMono()).horizontalAdvance(ServersRules::stepNumber(k)) + 8;
    const int cmdW = std::max(0, right - cx);
    const QList<StepCommand*> views = m_commands.value(taskId);
    // The open state is read live from the model while the views date from the last refresh(), so
    // a view may not exist yet; one text line stands in for its height.
    const int cmdH = k < views.size() ? views.at(k)->wantedHeight(cmdW) : fmStep.height();
    s.command = QRect(cx, top + 6, cmdW, std::max(cmdH, fmStep.height()));
    s.line = QRect(kTaskSide, top, lineW, 6 + s.command.height() + 6);
    return s;
}

QList<TaskList::StepLine> TaskList::stepLines(const PGDeployTask& task, int width) const
{
    QList<StepLine> out;
    if (!m_model->task(task.id).open)
        return out;
    const QList<PGStep> steps = task.stepList();
    int top = HeaderHeight + 10;
    for (int k = 0; k < steps.size(); ++k) {
        out << stepLine(task.id, steps, k, top, width);
        // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the gap of 5.
        // A 27 px line at 58 has its bottom at 84, and the next one starts at 90. detailHeight()
        // counts the same gaps.
        top = out.last().line.bottom() + 1 + 5;
    }
    return out;
}

void TaskList::relayout()
{
    // Row geometry is renewed first, since placeOutputs() positions the child widgets by
    // rowRect(). One running task is enough to keep the spinner going.
    reset();
    placeOutputs();
    bool running = false;
    for (const PGDeployTask& t : std::as_const(m_tasks))
        running = running || m_model->task(t.id).running;
    setSpinning(running);
}

void TaskList::resizeEvent(QResizeEvent* event)
{
    PaintedRows::resizeEvent(event);
    if (!m_commands.isEmpty())
        reset(); // a step's height follows the width (a long line brings its scroll bar)
    // Needed even when no height changed, because the panels span the widget's width.
    placeOutputs();
}

int TaskList::outputHeight(const QString& taskId) const
{
    const TaskOutput* out = m_outputs.value(taskId);
    return out ? out->wantedHeight() : 0;
}

// The height below the header, 0 for a closed task. Two 27 px lines with a 100 px panel give 10 +
// 54 + 5 + 11 + 100 + 10 = 190. The sums must follow stepLines() and placeOutputs(), or the panel
// would overlap the steps.
int TaskList::detailHeight(int row) const
{
    const PGDeployTask& t = m_tasks.at(row);
    if (!m_model->task(t.id).open)
        return 0;
    const QList<StepLine> lines = stepLines(t, width());
    const int steps = int(lines.size());
    int h = 10;
    for (const StepLine& s : lines)
        h += s.line.height();
    h += std::max(0, steps - 1) * 5;
    if (m_outputs.contains(t.id))
        h += (steps > 0 ? 5 + 6 : 0) + outputHeight(t.id);
    return h + 10;
}

int TaskList::rowCount() const { return int(m_tasks.size()); }

int TaskList::rowHeight(int row) const
{
    // The extra pixel is the divider that paintRow() draws under each row but the last.
    return HeaderHeight + detailHeight(row) + (row + 1 < m_tasks.size() ? 1 : 0);
}

// Must equal the length of the list partsOf() builds: three header parts, then a line and a copy
// button per step, so an open task with two steps has 7. Counting avoids building the texts.
int TaskList::partCount(int row) const
{
    const PGDeployTask& t = m_tasks.at(row);
    return FirstStep + (m_model->task(t.id).open ? 2 * int(t.stepList().size()) : 0);
}

// The order of the parts is what pressed() decodes: the header parts follow PartIndex, then step k
// has its line at 3 + 2k and its copy button at 4 + 2k.
QList<PaintedRows::Part> TaskList::partsOf(int row, int width) const
{
    const PGDeployTask& t = m_tasks.at(row);
    const ServersModel::Task state = m_model->task(t.id);
    const QList<PGStep> steps = t.stepList();
    const TaskHeader h = taskHeader(state.running, width);
    QList<Part> out;
    // Every question of assistive technology builds the row's parts again:
    // they quote the server's texts by their shown slices.
    Part toggle{h.chevron, ShownText::held(t.name),
                ServersRules::commandCount(int(steps.size()))
                    + (steps.isEmpty() ? QString() : QStringLiteral(" · ") + shownCommand(steps.first().command))
                    + (state.ok && !state.running ? (*state.ok ? QStringLiteral(" · Success") : QStringLiteral(" · Failed"))
                                                 : QString()),
                {}, QAccessible::Button, true};
    toggle.checkable = true;
    toggle.checked = state.open;
    out << toggle;
    Part run{h.run, runText(state.running), {}, {}, QAccessible::Button, true};
    // Run and delete are both disabled during a run, matching the faded look in paintRow().
    run.enabled = !state.running;
    out << run;
    Part trash{h.trash, QStringLiteral("Delete task"), {}, QStringLiteral("Delete task"), QAccessible::Button, true};
    trash.enabled = !state.running;
    out << trash;
    const QList<StepLine> lines = stepLines(t, width);
    for (int k = 0; k < lines.size(); ++k) {
        // The line reads its number and the command's first line (the
        // command's own view reads its lines); the tooltip is the directory's.
        const QString cwd = ShownText::held(steps.at(k).cwd.value_or(QString()));
        out << Part{lines.at(k).line, ServersRules::stepNumber(k) + QLatin1Char(' ') + shownCommand(steps.at(k).command),
                    cwd, cwd.isEmpty() ? QString() : plainTip(cwd), QAccessible::StaticText, false};
        const bool copied = m_copiedTask == t.id && m_copiedStep == k;
        out << Part{lines.at(k).copy, QStringLiteral("Copy command"), copied ? QStringLiteral("Copied") : QString(),
                    QStringLiteral("Copy"), QAccessible::Button, true};
    }
    return out;
}

void TaskList::pressed(int row, int part)
{
    // Held by value: refresh() replaces m_tasks, and a reference into the list would dangle if
    // that happened during a model call below.
    const PGDeployTask t = m_tasks.at(row);
    switch (part) {
    case Toggle:
        return m_model->toggleTask(t.id);
    case Run:
        return m_model->runTask(t.id);
    case Delete:
        return confirmDelete(t.id, t.name);
    default:
        break;
    }
    // Even offsets are step lines, which do nothing, and odd ones are copy buttons. Part 6 gives
    // offset 3, so it copies step index 1, the second step.
    const int step = (part - FirstStep) / 2;
    const QList<PGStep> steps = t.stepList();
    if ((part - FirstStep) % 2 == 1 && step < steps.size())
        copyCommand(t.id, step, steps.at(step).command.toString());
}

// Copies a step's command; its button shows the copied mark for as long as
// the kit's copy buttons do, and a later copy restarts it.
void TaskList::copyCommand(const QString& taskId, int step, const QString& command)
{
    Clipboard::setText(command);
    m_copiedTask = taskId;
    m_copiedStep = step;
    // Each timer remembers its own copy number. After a second copy the first timer finds 1
    // against 2 and leaves the mark alone, so the mark lasts its full time from the latest copy.
    const int copies = ++m_copies;
    update();
    // The mark is also part of the button's description in partsOf(), so a repaint alone would not
    // announce it.
    PaintedItems::itemsChanged(this);
    Timers::current()->after(PGCopyButton::doneMs, this, [this, copies] {
        if (copies != m_copies)
            return;
        m_copiedTask.clear();
        m_copiedStep = -1;
        update();
        PaintedItems::itemsChanged(this);
    });
}

// Moves the child widgets from row coordinates to the widget's, so it has to run after any change
// of row heights or width.
void TaskList::placeOutputs()
{
    for (int i = 0; i < m_tasks.size(); ++i) {
        const PGDeployTask& t = m_tasks.at(i);
        const QList<StepCommand*> views = m_commands.value(t.id);
        const QList<StepLine> lines = views.isEmpty() ? QList<StepLine>() : stepLines(t, width());
        // Both bounds matter: a task closed in the model since the last refresh() still has views
        // but no longer gives any lines.
        for (int k = 0; k < views.size() && k < lines.size(); ++k)
            views.at(k)->setGeometry(lines.at(k).command.translated(0, rowRect(i).top()));
        if (TaskOutput* out = m_outputs.value(t.id)) {
            const int h = outputHeight(t.id);
            // Counted up from the row's end: the 10 is the bottom padding detailHeight() adds
            // last. With its example and a row at 0, the panel starts at 48 + 190 - 10 - 100 =
            // 128, 11 px below the last step.
            out->setGeometry(kTaskSide, rowRect(i).top() + HeaderHeight + detailHeight(i) - 10 - h, width() - 2 * kTaskSide, h);
        }
    }
}

void TaskList::confirmDelete(const QString& taskId, const QString& name)
{
    // The callback captures a guarded model pointer and copies of the ids, not the list itself, so
    // it still works if the list is gone and does nothing if the model is.
    QPointer<ServersModel> model(m_model);
    const QString server = m_serverId;
    Confirmer::confirm(this, {ServersRules::deleteTaskTitle(name), QString(), QStringLiteral("Delete"), true}, m_model,
                       [model, server, taskId] {
                           if (model)
                               model->removeTask(server, taskId);
                       });
}

// Paints the header for every task and the step backgrounds for open ones; the rectangles come
// from the same helpers as the hit parts.
void TaskList::paintRow(QPainter& p, int i, const QRect& rect)
{
    const QFontMetrics fmName(taskNameFont());
    const QFontMetrics fmSmall(taskSmallFont());
    const QFontMetrics fmMono(smallMono());
    const PGDeployTask& t = m_tasks.at(i);
    const ServersModel::Task state = m_model->task(t.id);
    const QList<PGStep> steps = t.stepList();
    const int y = rect.top();
    const TaskHeader h = taskHeader(state.running, rect.width());
    const QRect chevron = h.chevron.translated(0, y);
    paintSymbol(p, chevron, state.open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), Theme::muted(), 12);
    const QRect run = h.run.translated(0, y);
    paintButton(p, run, PGButton::Kind::Solid, QStringLiteral("play.fill"), runText(state.running), !state.running,
                state.running);
    p.setOpacity(state.running ? 0.4 : 1.0);
    paintSymbol(p, h.trash.translated(0, y), QStringLiteral("trash"), Theme::faint(), 12);
    // Opacity stays set on the painter, so without this reset the name and the steps of a running
    // task would fade too.
    p.setOpacity(1.0);

    // right() is the last pixel inside the chevron, so 11 leaves a gap of 10: the chevron ends at
    // 35 and the text starts at 46.
    const int textX = chevron.right() + 11;
    const int textW = std::max(0, run.left() - 10 - textX);
    const int top = y + (HeaderHeight - fmName.height() - 2 - fmSmall.height()) / 2;
    p.setFont(taskNameFont());
    p.setPen(Theme::text());
    const QString name = ShownText::elided(fmName, t.name, Qt::ElideRight, textW);
    p.drawText(QRect(textX, top, textW, fmName.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    // The verdict of an earlier run is hidden while a new one is going. It is placed after the
    // name as elided, not after the full name.
    if (state.ok && !state.running) {
        const bool good = *state.ok;
        const QColor tone = good ? Theme::brand() : Theme::bad();
        const int bx = textX + fmName.horizontalAdvance(name) + 6;
        paintSymbol(p, QRect(bx, top, 10, fmName.height()), good ? QStringLiteral("checkmark.circle") : QStringLiteral("xmark.circle"),
                    tone, 10);
        p.setFont(taskSmallFont());
        p.setPen(tone);
        p.drawText(QRect(bx + 13, top, 60, fmName.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   good ? QStringLiteral("Success") : QStringLiteral("Failed"));
    }
    const int line2 = top + fmName.height() + 2;
    p.setFont(taskSmallFont());
    p.setPen(Theme::faint());
    const QString count = ServersRules::commandCount(int(steps.size()));
    p.drawText(QRect(textX, line2, textW, fmSmall.height()), Qt::AlignLeft | Qt::AlignVCenter, count);
    const int cmdX = textX + fmSmall.horizontalAdvance(count) + 10;
    // The first command is drawn in the room the count leaves, and skipped when there is none.
    if (!steps.isEmpty() && cmdX < textX + textW) {
        p.setFont(smallMono());
        p.drawText(QRect(cmdX, line2, textX + textW - cmdX, fmSmall.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   ShownText::elided(fmMono, shownCommand(steps.first().command), Qt::ElideRight, textX + textW - cmdX));
    }

    // Also read for a closed task, where it is 0 and puts the divider right under the header.
    const int detail = detailHeight(i);
    if (state.open) {
        p.fillRect(QRect(0, y + HeaderHeight, rect.width(), detail), Theme::alpha(QColor(13, 13, 13), 0.6));
        const QList<StepLine> lines = stepLines(t, rect.width());
        for (int k = 0; k < lines.size(); ++k) {
            const StepLine s = lines.at(k);
            Theme::drawRounded(p, QRectF(s.line.translated(0, y)), 6, Theme::alpha(QColor(255, 255, 255), 0.02), QColor());
            p.setFont(smallMono());
            p.setPen(Theme::faint());
            p.drawText(s.number.translated(0, y), Qt::AlignLeft | Qt::AlignVCenter, ServersRules::stepNumber(k));
            const bool copied = m_copiedTask == t.id && m_copiedStep == k;
            paintSymbol(p, s.copy.translated(0, y), copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
                        copied ? Theme::ok() : Theme::faint(), 10);
            if (!s.cwd.isNull()) {
                p.setFont(cwdFont());
                // The rectangle is already capped at a third of the line, and shownCwd() cuts the
                // directory to that same width.
                p.drawText(s.cwd.translated(0, y), Qt::AlignRight | Qt::AlignVCenter,
                           shownCwd(steps.at(k).cwd.value_or(QString()), s.cwd.width()));
            }
            // The command itself is its own view (StepCommand) over the line.
        }
    }
    if (i + 1 < m_tasks.size())
        p.fillRect(QRect(0, y + HeaderHeight + detail, rect.width(), 1), Theme::alpha(Theme::border(), 0.7));
}
