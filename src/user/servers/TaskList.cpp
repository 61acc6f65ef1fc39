#include "user/servers/TaskList.h"

#include "core/servers/ServersModel.h"
#include "core/servers/ServersRules.h"
#include "kit/Clipboard.h"
#include "kit/Confirmer.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/feedback/PlainTip.h"
#include "user/servers/TaskOutput.h"

#include <QFontMetrics>
#include <QPainter>
#include <QSet>

namespace {

constexpr int kTaskSide = 10;
constexpr int kCopy = 20; // the copy button at the end of a step line

QFont taskNameFont() { return PGFont::system(12, QFont::DemiBold); }
QFont taskSmallFont() { return PGFont::system(10); }
QFont smallMono() { return PGFont::mono(10); }
QFont stepFont() { return PGFont::mono(10.5); }
QFont cwdFont() { return PGFont::mono(9.5); }

// A command as a line shows it: its first line, at most 512 characters (a
// command can hold a whole script; only that much is decoded, and the copy
// button copies all of it).
QString shownCommand(const TextLines& command) { return command.line(0, 512); }

QString runText(bool running) { return running ? QStringLiteral("Running") : QStringLiteral("Run"); }

struct TaskHeader {
    QRect chevron, run, trash;
};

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

TaskList::TaskList(ServersModel* model, const QString& serverId, QWidget* parent)
    : PaintedRows(parent), m_model(model), m_serverId(serverId)
{
    setObjectName(QStringLiteral("taskList"));
    setAccessibleName(QStringLiteral("Deploy tasks"));
    refresh();
}

void TaskList::refresh()
{
    m_tasks = m_model->row(m_serverId).tasks;
    QSet<QString> wanted;
    for (const PGDeployTask& t : std::as_const(m_tasks)) {
        const ServersModel::Task state = m_model->task(t.id);
        if (!state.open || !state.output)
            continue;
        wanted.insert(t.id);
        TaskOutput* out = m_outputs.value(t.id);
        if (!out) {
            out = new TaskOutput(this);
            m_outputs.insert(t.id, out);
            out->QWidget::show();
        }
        out->render(*state.output, state.running, state.ok.value_or(false));
    }
    for (auto it = m_outputs.begin(); it != m_outputs.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->deleteLater();
        it = m_outputs.erase(it);
    }
    relayout();
}

void TaskList::relayout()
{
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
    placeOutputs();
}

int TaskList::stepHeight() const { return 6 + QFontMetrics(stepFont()).height() + 6; }

int TaskList::outputHeight(const QString& taskId) const
{
    const TaskOutput* out = m_outputs.value(taskId);
    return out ? out->wantedHeight() : 0;
}

int TaskList::detailHeight(int row) const
{
    const PGDeployTask& t = m_tasks.at(row);
    if (!m_model->task(t.id).open)
        return 0;
    const int steps = int(t.stepList().size());
    int h = 10 + steps * stepHeight() + std::max(0, steps - 1) * 5;
    if (m_outputs.contains(t.id))
        h += (steps > 0 ? 5 + 6 : 0) + outputHeight(t.id);
    return h + 10;
}

int TaskList::rowCount() const { return int(m_tasks.size()); }

int TaskList::rowHeight(int row) const
{
    return HeaderHeight + detailHeight(row) + (row + 1 < m_tasks.size() ? 1 : 0);
}

int TaskList::partCount(int row) const
{
    const PGDeployTask& t = m_tasks.at(row);
    return FirstStep + (m_model->task(t.id).open ? 2 * int(t.stepList().size()) : 0);
}

QList<PaintedRows::Part> TaskList::partsOf(int row, int width) const
{
    const PGDeployTask& t = m_tasks.at(row);
    const ServersModel::Task state = m_model->task(t.id);
    const QList<PGStep> steps = t.stepList();
    const TaskHeader h = taskHeader(state.running, width);
    QList<Part> out;
    Part toggle{h.chevron, t.name,
                ServersRules::commandCount(int(steps.size()))
                    + (steps.isEmpty() ? QString() : QStringLiteral(" · ") + shownCommand(steps.first().command))
                    + (state.ok && !state.running ? (*state.ok ? QStringLiteral(" · Success") : QStringLiteral(" · Failed"))
                                                 : QString()),
                {}, QAccessible::Button, true};
    toggle.checkable = true;
    toggle.checked = state.open;
    out << toggle;
    Part run{h.run, runText(state.running), {}, {}, QAccessible::Button, true};
    run.enabled = !state.running;
    out << run;
    Part trash{h.trash, QStringLiteral("Delete task"), {}, QStringLiteral("Delete task"), QAccessible::Button, true};
    trash.enabled = !state.running;
    out << trash;
    if (state.open) {
        int sy = HeaderHeight + 10;
        for (int k = 0; k < steps.size(); ++k) {
            const QRect line(kTaskSide, sy, width - 2 * kTaskSide, stepHeight());
            out << Part{line, ServersRules::stepNumber(k) + QLatin1Char(' ') + shownCommand(steps.at(k).command),
                        steps.at(k).cwd.value_or(QString()), plainTip(shownCommand(steps.at(k).command)),
                        QAccessible::StaticText, false};
            out << Part{QRect(line.right() - 4 - kCopy, line.top() + (line.height() - kCopy) / 2, kCopy, kCopy),
                        QStringLiteral("Copy command"), shownCommand(steps.at(k).command), QStringLiteral("Copy"), QAccessible::Button,
                        true};
            sy += stepHeight() + 5;
        }
    }
    return out;
}

void TaskList::pressed(int row, int part)
{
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
    const int step = (part - FirstStep) / 2;
    const QList<PGStep> steps = t.stepList();
    if ((part - FirstStep) % 2 == 1 && step < steps.size())
        Clipboard::setText(steps.at(step).command.toString());
}

void TaskList::placeOutputs()
{
    for (int i = 0; i < m_tasks.size(); ++i) {
        const PGDeployTask& t = m_tasks.at(i);
        if (TaskOutput* out = m_outputs.value(t.id)) {
            const int h = outputHeight(t.id);
            out->setGeometry(kTaskSide, rowRect(i).top() + HeaderHeight + detailHeight(i) - 10 - h, width() - 2 * kTaskSide, h);
        }
    }
}

void TaskList::confirmDelete(const QString& taskId, const QString& name)
{
    QPointer<ServersModel> model(m_model);
    const QString server = m_serverId;
    Confirmer::confirm(this, {ServersRules::deleteTaskTitle(name), QString(), QStringLiteral("Delete"), true}, m_model,
                       [model, server, taskId] {
                           if (model)
                               model->removeTask(server, taskId);
                       });
}

void TaskList::paintRow(QPainter& p, int i, const QRect& rect)
{
    const QFontMetrics fmName(taskNameFont());
    const QFontMetrics fmSmall(taskSmallFont());
    const QFontMetrics fmMono(smallMono());
    const QFontMetrics fmStep(stepFont());
    const QFontMetrics fmCwd(cwdFont());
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
    p.setOpacity(1.0);

    const int textX = chevron.right() + 11;
    const int textW = std::max(0, run.left() - 10 - textX);
    const int top = y + (HeaderHeight - fmName.height() - 2 - fmSmall.height()) / 2;
    p.setFont(taskNameFont());
    p.setPen(Theme::text());
    const QString name = ShownText::elided(fmName, t.name, Qt::ElideRight, textW);
    p.drawText(QRect(textX, top, textW, fmName.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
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
    if (!steps.isEmpty() && cmdX < textX + textW) {
        p.setFont(smallMono());
        p.drawText(QRect(cmdX, line2, textX + textW - cmdX, fmSmall.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   ShownText::elided(fmMono, shownCommand(steps.first().command), Qt::ElideRight, textX + textW - cmdX));
    }

    const int detail = detailHeight(i);
    if (state.open) {
        p.fillRect(QRect(0, y + HeaderHeight, rect.width(), detail), Theme::alpha(QColor(13, 13, 13), 0.6));
        int sy = y + HeaderHeight + 10;
        for (int k = 0; k < steps.size(); ++k) {
            const QRect line(kTaskSide, sy, rect.width() - 2 * kTaskSide, stepHeight());
            Theme::drawRounded(p, QRectF(line), 6, Theme::alpha(QColor(255, 255, 255), 0.02), QColor());
            p.setFont(smallMono());
            p.setPen(Theme::faint());
            const QString number = ServersRules::stepNumber(k);
            const int nx = line.left() + 9;
            p.drawText(QRect(nx, line.top() + 6, 30, fmStep.height()), Qt::AlignLeft | Qt::AlignVCenter, number);
            const QRect copy(line.right() - 4 - kCopy, line.top() + (line.height() - kCopy) / 2, kCopy, kCopy);
            paintSymbol(p, copy, QStringLiteral("doc.on.doc"), Theme::faint(), 10);
            int right = copy.left() - 6;
            const QString cwd = steps.at(k).cwd.value_or(QString());
            if (!cwd.isEmpty()) {
                const int cw = std::min(ShownText::advance(fmCwd, cwd), line.width() / 3);
                p.setFont(cwdFont());
                p.drawText(QRect(right - cw, line.top() + 6, cw, fmStep.height()), Qt::AlignRight | Qt::AlignVCenter,
                           ShownText::elided(fmCwd, cwd, Qt::ElideLeft, cw));
                right -= cw + 8;
            }
            const int cx = nx + fmMono.horizontalAdvance(number) + 8;
            p.setFont(stepFont());
            p.setPen(Theme::alpha(Theme::text(), 0.85));
            p.drawText(QRect(cx, line.top() + 6, std::max(0, right - cx), fmStep.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       ShownText::elided(fmStep, shownCommand(steps.at(k).command), Qt::ElideRight, std::max(0, right - cx)));
            sy += stepHeight() + 5;
        }
    }
    if (i + 1 < m_tasks.size())
        p.fillRect(QRect(0, y + HeaderHeight + detail, rect.width(), 1), Theme::alpha(Theme::border(), 0.7));
}
