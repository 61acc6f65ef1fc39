/*
 * Shows a database's automatic backup schedule and saves changes to it one field at a time. The
 * card is drawn once with no schedule, then load() fetches it. Each answer goes into m_state, and
 * rebuild() makes the whole section anew from that, so no widget is updated in place. The controls
 * call save(), which shows the new value, sends it, and then settles on the server's values or
 * goes back to the earlier schedule.
 */
#include "user/tabs/dbbackups/DBScheduleCard.h"
#include "kit/ShownText.h"

#include "core/Session.h"
#include "core/database/DBFmt.h"
#include "core/API.h"
#include "core/paths/BackupPaths.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGSelect.h"
#include "kit/feedback/Spinner.h"
#include "kit/feedback/StatusLine.h"
#include "user/tabs/database/DBRule.h"
#include "user/tabs/database/DBSection.h"
#include "user/tabs/database/DBSegmented.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

DBScheduleCard::DBScheduleCard(Session* session, const ApiPath& base, QWidget* parent)
    : QWidget(parent), m_session(session), m_base(base)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    // Drawn before the request, while m_state.s is still empty, so the card reads "Loading…" until
    // load() has its answer.
    rebuild();
    load();
}

// Support is checked before the interval, so an unsupported database never reads as merely off.
// With an interval of 24 and a retention of 7 the text is "Every day · keeps the last 7"; with 6
// it starts "Every 6 hours". The time of the last scheduled backup is added only when there is
// one.
QString DBScheduleCard::sub(const DBSchedule& s)
{
    if (!s.isSupported())
        return QStringLiteral("Not available for this database");
    if (!s.isOn())
        return QStringLiteral("Off \u2014 only manual backups are taken");
    const QString period = s.intervalHours == 24 ? QStringLiteral("day")
                                                 : QString::number(s.intervalHours) + QStringLiteral(" hours");
    QString out = QStringLiteral("Every ") + period + QStringLiteral(" \u00B7 keeps the last ")
                  + QString::number(s.retention);
    if (s.lastScheduledBackupAt)
        out += QStringLiteral(" \u00B7 last ") + DBFmt::when(s.lastScheduledBackupAt);
    return out;
}

// Hour 3 starts as "03:00 UTC (", and the local time for that hour follows.
QString DBScheduleCard::hourLabel(int hourUtc)
{
    return QString::asprintf("%02d:00 UTC (", hourUtc) + DBFmt::localHour(hourUtc) + QStringLiteral(" your time)");
}

// The current value has to be in the list because rebuild() gives it to the menu as the selected
// one. A retention of 10 gives 3, 7, 14, 30, 60, 90, 10: it goes at the end, not in order.
QList<qint64> DBScheduleCard::keepValues(qint64 current)
{
    QList<qint64> out{3, 7, 14, 30, 60, 90};
    if (!out.contains(current))
        out.append(current);
    return out;
}

void DBScheduleCard::load()
{
    if (!m_session)
        return;
    const ApiPath path = BackupPaths::schedule(m_base);
    m_session->api().call<DBSchedule>(path, QStringLiteral("GET"), std::nullopt, this,
                              [this](const Result<DBSchedule>& r) {
                                  // A cancelled request changes nothing: the state stays as it is
                                  // and loadFinished is not emitted.
                                  if (r.isCancelled())
                                      return;
                                  if (r.ok()) {
                                      m_state.s = r.value();
                                  } else {
                                      const QString t = r.error().text();
                                      // An error without text gets a fixed one, as rebuild() uses
                                      // it for the subtitle while no schedule is loaded.
                                      m_state.err = t.isEmpty() ? QStringLiteral("Could not load") : t;
                                  }
                                  rebuild();
                                  emit loadFinished();
                              }, ErrorRule::Database);
}

// Works on two copies of the schedule: one keeps the values to go back to, the other takes the
// change and is shown while the request runs. Only the changed field is sent, so a change of
// retention to 14 sends just that key with 14.
void DBScheduleCard::save(const QString& key, qint64 value)
{
    if (!m_state.s || m_state.saving || !m_session)
        return;
    const DBSchedule previous = *m_state.s;
    DBSchedule optimistic = previous;
    if (key == QLatin1String("intervalHours"))
        optimistic.intervalHours = value;
    else if (key == QLatin1String("hourUtc"))
        optimistic.hourUtc = value;
    else if (key == QLatin1String("retention"))
        optimistic.retention = value;
    else
        return;
    // An unknown key has already returned by now, so saving is set only when a request follows to
    // clear it.
    m_state.s = optimistic;
    m_state.saving = true;
    m_state.err.reset();
    // The flag must be set before this call, as rebuild() reads it to draw the spinner and disable
    // the controls.
    rebuild();

    // The save runs to its end even when the card goes away.
    QPointer<DBScheduleCard> self(this);
    // The session, not the card, is the context of this call, so the answer can arrive after the
    // card is gone. The callback therefore captures the guarded pointer and copies of both
    // schedules, not this.
    m_session->api().call<DBScheduleSaved>(BackupPaths::schedule(m_base), QStringLiteral("PUT"), QJsonObject{{key, value}}, m_session,
        [self, previous, optimistic](const Result<DBScheduleSaved>& r) {
            if (!self)
                return;
            State& st = self->m_state;
            if (r.ok()) {
                const DBScheduleSaved& v = r.value();
                DBSchedule next = optimistic;
                // A field missing from the answer keeps the value that was sent or was already
                // there; one that is present wins, even if it differs from what was picked.
                next.intervalHours = v.intervalHours.value_or(optimistic.intervalHours);
                next.hourUtc = v.hourUtc.value_or(optimistic.hourUtc);
                next.retention = v.retention.value_or(optimistic.retention);
                next.lastScheduledBackupAt = v.lastScheduledBackupAt ? v.lastScheduledBackupAt
                                                                     : previous.lastScheduledBackupAt;
                next.pro = previous.pro;
                next.supported = previous.supported;
                st.s = next;
            } else {
                // The schedule is still set after a failure, so rebuild() shows the error as a
                // line in the card and the subtitle goes back to the earlier values.
                st.s = previous;
                const QString t = r.error().text();
                st.err = t.isEmpty() ? QStringLiteral("Could not save") : t;
            }
            // Cleared after success and failure alike, before the rebuild, or the controls would
            // stay disabled.
            st.saving = false;
            self->rebuild();
            emit self->saveFinished();
        }, ErrorRule::Database);
}

// Builds a new section from m_state and puts it where the old one was. Accessory and content stay
// null until a schedule is loaded; then the subtitle alone tells of loading or of the error.
void DBScheduleCard::rebuild()
{
    QWidget* accessory = nullptr;
    QWidget* content = nullptr;
    std::optional<QString> subtitle;
    if (!m_state.s) {
        subtitle = m_state.err.value_or(QStringLiteral("Loading\u2026"));
    } else {
        const DBSchedule& s = *m_state.s;
        subtitle = sub(s);
        const bool supported = s.isSupported();

        accessory = new QWidget;
        auto* acc = new QHBoxLayout(accessory);
        acc->setContentsMargins(0, 0, 0, 0);
        acc->setSpacing(6);
        if (m_state.saving)
            acc->addWidget(new Spinner(12, accessory));
        if (supported) {
            auto* interval = new DBSegmented({{QVariant::fromValue<qint64>(0), QStringLiteral("Off")}, {QVariant::fromValue<qint64>(6), QStringLiteral("6h")},
                                              {QVariant::fromValue<qint64>(12), QStringLiteral("12h")}, {QVariant::fromValue<qint64>(24), QStringLiteral("Daily")}},
                                             QVariant::fromValue<qint64>(s.intervalHours),
                                             [this](const QVariant& v) { save(QStringLiteral("intervalHours"), v.toLongLong()); },
                                             accessory);
            interval->setObjectName(QStringLiteral("interval"));
            interval->setDisabled(m_state.saving);
            acc->addWidget(interval);
        }

        content = new QWidget;
        auto* col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        if (m_state.err) {
            auto* line = new StatusLine(content);
            line->setError(m_state.err);
            auto* wrap = new QHBoxLayout;
            wrap->setContentsMargins(12, 0, 12, 8);
            wrap->addWidget(line);
            col->addLayout(wrap);
        }
        // The plan note appears only while backups are off. A schedule that is on keeps its
        // pickers below, whatever the plan.
        if (supported && s.planLacksIt() && !s.isOn()) {
            col->addWidget(new DBRule(false, content));
            Label* note = Label::plain(QStringLiteral("Automatic backups, clones and restores are part of the Pro plan."),
                                        PGFont::system(11), Theme::faint(), content);
            note->setWordWrap(true);
            note->setContentsMargins(12, 12, 12, 12);
            col->addWidget(note);
        }
        if (supported && s.isOn()) {
            col->addWidget(new DBRule(false, content));
            auto* rows = new QVBoxLayout;
            rows->setContentsMargins(12, 12, 12, 12);
            rows->setSpacing(8);
            auto* pickers = new QHBoxLayout;
            pickers->setSpacing(16);
            // The hour can be picked only for the daily interval; for 6 or 12 hours the row holds
            // just the keep menu.
            if (s.intervalHours == 24) {
                QList<PGSelect::Option> hours;
                for (int h = 0; h < 24; ++h)
                    hours.append({h, hourLabel(h)});
                auto* group = new QHBoxLayout;
                group->setSpacing(6);
                group->addWidget(Label::plain(QStringLiteral("Run at"), PGFont::system(12), Theme::muted(), content));
                // The options above hold int values, so the stored hour is converted to the same
                // type to match one of them.
                auto* hour = new PGSelect(hours, QVariant::fromValue(int(s.hourUtc)), std::nullopt, content);
                hour->setObjectName(QStringLiteral("hour"));
                ShownText::setAccessibleName(hour, QStringLiteral("Run at"));
                hour->setEnabled(!m_state.saving);
                connect(hour, &PGSelect::picked, this, [this](const QVariant& v) { save(QStringLiteral("hourUtc"), v.toLongLong()); });
                group->addWidget(hour);
                pickers->addLayout(group);
            }
            QList<PGSelect::Option> keeps;
            for (qint64 k : keepValues(s.retention))
                keeps.append({QVariant::fromValue(k), QString::asprintf("%lld", static_cast<long long>(k)) + QStringLiteral(" backups")});
            auto* group = new QHBoxLayout;
            group->setSpacing(6);
            group->addWidget(Label::plain(QStringLiteral("Keep"), PGFont::system(12), Theme::muted(), content));
            auto* keep = new PGSelect(keeps, QVariant::fromValue(s.retention), std::nullopt, content);
            keep->setObjectName(QStringLiteral("keep"));
            ShownText::setAccessibleName(keep, QStringLiteral("Keep"));
            keep->setEnabled(!m_state.saving);
            connect(keep, &PGSelect::picked, this, [this](const QVariant& v) { save(QStringLiteral("retention"), v.toLongLong()); });
            group->addWidget(keep);
            pickers->addLayout(group);
            pickers->addStretch(1);
            rows->addLayout(pickers);
            Label* foot = Label::plain(QStringLiteral("Stored encrypted off-site. Manual backups are never pruned."),
                                        PGFont::system(11), Theme::faint(), content);
            foot->setWordWrap(true);
            rows->addWidget(foot);
            col->addLayout(rows);
        }
    }
    auto* section = new DBSection(QStringLiteral("Automatic backups"), subtitle, accessory, content, this);
    if (m_section) {
        // replaceWidget() hands back the old layout item, which the caller owns. Deleting it frees
        // the item, not the old section widget.
        delete m_column->replaceWidget(m_section, section);
        m_section->hide();
        // Picking a value runs save() and then this function from inside a signal of a control in
        // the old section. Deleting that section at once would destroy the sender during its own
        // signal, so it is hidden now and deleted later.
        m_section->deleteLater();
    } else {
        m_column->addWidget(section);
    }
    m_section = section;
}
