#include "user/servers/TaskList.h"

#include "core/servers/ServersModel.h"
#include "core/servers/ServersRules.h"
#include "kit/Confirmer.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "user/servers/TaskOutput.h"

#include <QFontMetrics>
#include <QPainter>
#include <QSet>

namespace {

constexpr int kSide = 10;

QFont nameFont() { return PGFont::system(12, QFont::DemiBold); }
QFont smallFont() { return PGFont::system(10); }
QFont smallMono() { return PGFont::mono(10); }
QFont stepFont() { return PGFont::mono(10.5); }
QFont cwdFont() { return PGFont::mono(9.5); }

QList<PGDeployTask> tasksOf(const ServersModel* model, const QString& serverId)
{
    return model->row(serverId).tasks;
}

} // namespace

TaskList::TaskList(ServersModel* model, const QString& serverId, QWidget* parent)
    : HitList(parent), m_model(model), m_serverId(serverId)
{
    setObjectName(QStringLiteral("taskList"));
    setAccessibleName(QStringLiteral("Deploy tasks"));
    refresh();
}

void TaskList::refresh()
{
    QSet<QString> wanted;
    for (const PGDeployTask& t : tasksOf(m_model, m_serverId)) {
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

int TaskList::stepHeight() const { return 6 + QFontMetrics(stepFont()).height() + 6; }

int TaskList::outputHeight(const QString& taskId) const
{
    const TaskOutput* out = m_outputs.value(taskId);
    return out ? out->wantedHeight(width() - 2 * kSide) : 0;
}

int TaskList::detailHeight(const QString& taskId) const
{
    const ServersModel::Task state = m_model->task(taskId);
    if (!state.open)
        return 0;
    int steps = 0;
    for (const PGDeployTask& t : tasksOf(m_model, m_serverId))
        if (t.id == taskId)
            steps = int(t.stepList().size());
    int h = 10 + steps * stepHeight() + std::max(0, steps - 1) * 5;
    if (m_outputs.contains(taskId))
        h += (steps > 0 ? 5 + 6 : 0) + outputHeight(taskId);
    return h + 10;
}

int TaskList::layoutRows(int width, QList<Hit>* hits) const
{
    int y = 0;
    const QList<PGDeployTask> tasks = tasksOf(m_model, m_serverId);
    for (int i = 0; i < tasks.size(); ++i) {
        const PGDeployTask& t = tasks.at(i);
        const ServersModel::Task state = m_model->task(t.id);
        if (hits) {
            ServersModel* model = m_model;
            const QString id = t.id;
            const QString server = m_serverId;
            const QString name = t.name;
            const QRect chevron(kSide, y + (HeaderHeight - 26) / 2, 26, 26);
            const QRect trash(width - kSide - 26, chevron.top(), 26, 26);
            const QString runText = state.running ? QStringLiteral("Running") : QStringLiteral("Run");
            const QSize runSize = buttonSize(PGButton::Kind::Solid, QStringLiteral("play.fill"), runText);
            const QRect run(trash.left() - 10 - runSize.width(), y + (HeaderHeight - runSize.height()) / 2,
                            runSize.width(), runSize.height());
            const QList<PGStep> steps = t.stepList();
            hits->append({chevron, t.name, {}, QAccessible::Button, [model, id] { model->toggleTask(id); }, true, true,
                          state.open,
                          ServersRules::commandCount(int(steps.size()))
                              + (steps.isEmpty() ? QString() : QStringLiteral(" · ") + steps.first().command)
                              + (state.ok && !state.running ? (*state.ok ? QStringLiteral(" · Success") : QStringLiteral(" · Failed"))
                                                           : QString())});
            hits->append({run, runText, {}, QAccessible::Button, [model, id] { model->runTask(id); }, !state.running});
            QPointer<TaskList> self(const_cast<TaskList*>(this));
            hits->append({trash, QStringLiteral("Delete task"), QStringLiteral("Delete task"), QAccessible::Button,
                          [self, id, name] {
                              if (self)
                                  self->confirmDelete(id, name);
                          },
                          !state.running});
            if (state.open) {
                int sy = y + HeaderHeight + 10;
                for (int k = 0; k < steps.size(); ++k) {
                    hits->append({QRect(kSide, sy, width - 2 * kSide, stepHeight()),
                                  ServersRules::stepNumber(k) + QLatin1Char(' ') + steps.at(k).command, {},
                                  QAccessible::StaticText, {}, true, false, false, steps.at(k).cwd.value_or(QString())});
                    sy += stepHeight() + 5;
                }
            }
        }
        y += HeaderHeight + detailHeight(t.id);
        if (i + 1 < tasks.size())
            y += 1;
    }
    return y;
}

void TaskList::placeChildren()
{
    int y = 0;
    const QList<PGDeployTask> tasks = tasksOf(m_model, m_serverId);
    for (int i = 0; i < tasks.size(); ++i) {
        const PGDeployTask& t = tasks.at(i);
        if (TaskOutput* out = m_outputs.value(t.id)) {
            const int h = outputHeight(t.id);
            out->setGeometry(kSide, y + HeaderHeight + detailHeight(t.id) - 10 - h, width() - 2 * kSide, h);
        }
        y += HeaderHeight + detailHeight(t.id) + 1;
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

void TaskList::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fmName(nameFont());
    const QFontMetrics fmSmall(smallFont());
    const QFontMetrics fmMono(smallMono());
    const QFontMetrics fmStep(stepFont());
    const QFontMetrics fmCwd(cwdFont());
    const QList<PGDeployTask> tasks = tasksOf(m_model, m_serverId);
    int y = 0;
    for (int i = 0; i < tasks.size(); ++i) {
        const PGDeployTask& t = tasks.at(i);
        const ServersModel::Task state = m_model->task(t.id);
        const QList<PGStep> steps = t.stepList();
        const QRect chevron(kSide, y + (HeaderHeight - 26) / 2, 26, 26);
        paintSymbol(p, chevron, state.open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), Theme::muted(), 12);
        const QRect trash(width() - kSide - 26, chevron.top(), 26, 26);
        const QString runText = state.running ? QStringLiteral("Running") : QStringLiteral("Run");
        const QSize runSize = buttonSize(PGButton::Kind::Solid, QStringLiteral("play.fill"), runText);
        const QRect run(trash.left() - 10 - runSize.width(), y + (HeaderHeight - runSize.height()) / 2, runSize.width(),
                        runSize.height());
        paintButton(p, run, PGButton::Kind::Solid, state.running ? QStringLiteral("hourglass") : QStringLiteral("play.fill"),
                    runText, !state.running);
        p.setOpacity(state.running ? 0.4 : 1.0);
        paintSymbol(p, trash, QStringLiteral("trash"), Theme::faint(), 12);
        p.setOpacity(1.0);

        const int textX = chevron.right() + 11;
        const int textW = std::max(0, run.left() - 10 - textX);
        const int top = y + (HeaderHeight - fmName.height() - 2 - fmSmall.height()) / 2;
        p.setFont(nameFont());
        p.setPen(Theme::text());
        const QString name = fmName.elidedText(t.name, Qt::ElideRight, textW);
        p.drawText(QRect(textX, top, textW, fmName.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
        if (state.ok && !state.running) {
            const bool good = *state.ok;
            const QColor tone = good ? Theme::brand() : Theme::bad();
            int bx = textX + fmName.horizontalAdvance(name) + 6;
            paintSymbol(p, QRect(bx, top, 10, fmName.height()), good ? QStringLiteral("checkmark.circle") : QStringLiteral("xmark.circle"),
                        tone, 10);
            p.setFont(smallFont());
            p.setPen(tone);
            p.drawText(QRect(bx + 13, top, 60, fmName.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       good ? QStringLiteral("Success") : QStringLiteral("Failed"));
        }
        const int line2 = top + fmName.height() + 2;
        p.setFont(smallFont());
        p.setPen(Theme::faint());
        const QString count = ServersRules::commandCount(int(steps.size()));
        p.drawText(QRect(textX, line2, textW, fmSmall.height()), Qt::AlignLeft | Qt::AlignVCenter, count);
        const int cmdX = textX + fmSmall.horizontalAdvance(count) + 10;
        if (!steps.isEmpty() && cmdX < textX + textW) {
            p.setFont(smallMono());
            p.drawText(QRect(cmdX, line2, textX + textW - cmdX, fmSmall.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       fmMono.elidedText(steps.first().command, Qt::ElideRight, textX + textW - cmdX));
        }

        const int detail = detailHeight(t.id);
        if (state.open) {
            p.fillRect(QRect(0, y + HeaderHeight, width(), detail), Theme::alpha(QColor(13, 13, 13), 0.6));
            int sy = y + HeaderHeight + 10;
            for (int k = 0; k < steps.size(); ++k) {
                const QRect line(kSide, sy, width() - 2 * kSide, stepHeight());
                Theme::drawRounded(p, QRectF(line), 6, Theme::alpha(QColor(255, 255, 255), 0.02), QColor());
                p.setFont(smallMono());
                p.setPen(Theme::faint());
                const QString number = ServersRules::stepNumber(k);
                const int nx = line.left() + 9;
                p.drawText(QRect(nx, line.top() + 6, 30, fmStep.height()), Qt::AlignLeft | Qt::AlignVCenter, number);
                int right = line.right() - 9;
                const QString cwd = steps.at(k).cwd.value_or(QString());
                if (!cwd.isEmpty()) {
                    const int cw = std::min(fmCwd.horizontalAdvance(cwd), line.width() / 3);
                    p.setFont(cwdFont());
                    p.drawText(QRect(right - cw, line.top() + 6, cw, fmStep.height()), Qt::AlignRight | Qt::AlignVCenter,
                               fmCwd.elidedText(cwd, Qt::ElideLeft, cw));
                    right -= cw + 8;
                }
                const int cx = nx + fmMono.horizontalAdvance(number) + 8;
                p.setFont(stepFont());
                p.setPen(Theme::alpha(Theme::text(), 0.85));
                p.drawText(QRect(cx, line.top() + 6, std::max(0, right - cx), fmStep.height()), Qt::AlignLeft | Qt::AlignVCenter,
                           fmStep.elidedText(steps.at(k).command, Qt::ElideRight, std::max(0, right - cx)));
                sy += stepHeight() + 5;
            }
        }
        y += HeaderHeight + detail;
        if (i + 1 < tasks.size()) {
            p.fillRect(QRect(0, y, width(), 1), Theme::alpha(Theme::border(), 0.7));
            y += 1;
        }
    }
    paintFocus(p);
}
