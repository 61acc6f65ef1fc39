/*
 * Searches a service's stored log on the server or, in live mode, follows new lines over a stream,
 * showing both in one list. The filter and mode setters change their field and call restart(),
 * which compares a key built from mode, query and filters and, if it differs, drops the old
 * requests and tail and begins run() or follow(). Answers and events change m_lines, report to the
 * view through rowsChanged() and end in refresh(), which sets the widgets from the state. Stored
 * searches wait until loadStatus() has brought a status that makes ready() true.
 */
#include "user/tabs/serviceops/SOLogHistory.h"

#include "core/API.h"
#include "core/RequestScope.h"
#include "core/Session.h"
#include "core/SseConnection.h"
#include "core/Text.h"
#include "core/paths/LogsPaths.h"
#include "kit/ShownText.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGSegmented.h"
#include "kit/controls/PGSelect.h"
#include "kit/controls/PrimaryButton.h"
#include "kit/feedback/PlainTip.h"
#include "kit/feedback/Spinner.h"
#include "kit/feedback/StatusLine.h"
#include "kit/frames/Card.h"
#include "kit/frames/RoundedFrame.h"
#include "user/tabs/serviceops/SOFile.h"
#include "user/tabs/serviceops/SOHistoryView.h"
#include "user/tabs/serviceops/SOInputBox.h"
#include "user/tabs/serviceops/SONet.h"
#include "user/tabs/serviceops/SOQuery.h"
#include "user/tabs/serviceops/SOSpinner.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// The ".*" switch of the search row.
class RegexToggle : public QAbstractButton {
public:
    explicit RegexToggle(QWidget* parent) : QAbstractButton(parent)
    {
        setCheckable(true);
        setFixedSize(22, 20);
        setToolTip(plainTip(QStringLiteral("Regular expression")));
        ShownText::setAccessibleName(this, QStringLiteral("Regular expression"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isChecked())
            Theme::drawRounded(p, QRectF(rect()), 4, Theme::alpha(Theme::white(), 0.10), QColor());
        p.setFont(PGFont::mono(11, QFont::DemiBold));
        p.setPen(isChecked() ? Theme::text() : Theme::faint());
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral(".*"));
    }
};

// The paging button: the whole width is clickable.
class PagingButton : public QAbstractButton {
public:
    explicit PagingButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFixedHeight(34);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return {200, 34}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setFont(PGFont::system(11));
        p.setPen(Theme::muted());
        if (!isEnabled())
            p.setOpacity(0.5);
        const QString t = text();
        // The 16 px are the 10 px icon and a gap of 6. A text 60 px wide gives w = 76; in a button
        // of 400 px the icon starts at 162 and the text at 178, so the pair is centred as one.
        const int w = p.fontMetrics().horizontalAdvance(t) + 16;
        const int x = (width() - w) / 2;
        p.drawPixmap(x, (height() - 10) / 2, Icons::pixmap(QStringLiteral("chevron.down"), Theme::muted(), 10, devicePixelRatioF()));
        p.drawText(QRect(x + 16, 0, w, height()), Qt::AlignLeft | Qt::AlignVCenter, t);
    }
};

class LinesFrame : public RoundedFrame {
public:
    explicit LinesFrame(QWidget* parent = nullptr) : RoundedFrame(8, Theme::grey(Theme::Grey::g11), Theme::border(), parent) {}
};

} // namespace

// An empty stream stands for both streams and an empty query lets each line of the chosen stream
// pass. The regex case builds a Highlighter per call, which is why onEvent() uses this only for
// the stream and keeps a prepared m_filter for the query.
bool SOLogHistory::matches(const SOLogLine& line, const QString& stream, const QString& applied, bool regex)
{
    if (!stream.isEmpty() && stream != line.stream)
        return false;
    if (applied.isEmpty())
        return true;
    if (regex)
        return SOAnsi::Highlighter(applied, true).matches(line.message);
    return line.message.contains(applied, Qt::CaseInsensitive);
}

// Empty filters are left out rather than sent empty. The query "timeout" without regex, range
// "1h", no end and stream "stderr" give q=timeout, from=1h, stream=stderr, limit=500. The end,
// when there is one, is the position from which an older page continues.
QList<QPair<QString, QString>> SOLogHistory::searchItems(const QString& applied, bool regex, const QString& range,
                                                         const std::optional<QString>& to, const QString& stream)
{
    QList<QPair<QString, QString>> items;
    if (!applied.isEmpty())
        items.append({QStringLiteral("q"), applied});
    if (regex)
        items.append({QStringLiteral("regex"), QStringLiteral("1")});
    items.append({QStringLiteral("from"), range});
    if (to)
        items.append({QStringLiteral("to"), *to});
    if (!stream.isEmpty())
        items.append({QStringLiteral("stream"), stream});
    items.append({QStringLiteral("limit"), QStringLiteral("500")});
    return items;
}

SOLogHistory::SOLogHistory(const TabContext& ctx, Session* session, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_session(session)
{
    // First pages belong to m_keyScope and older pages to m_pageScope; run() picks between them
    // and restart() resets both.
    m_keyScope = new RequestScope(this);
    m_pageScope = new RequestScope(this);
    m_stack = new QStackedLayout(this);

    m_spinner = new SOSpinner(QStringLiteral("Loading\u2026"), this);
    m_stack->addWidget(m_spinner);

    auto* card = new Card(std::nullopt, 14, this);
    auto* inner = new QWidget(card);
    auto* ic = new QVBoxLayout(inner);
    ic->setContentsMargins(0, 18, 0, 18);
    ic->setSpacing(6);
    auto* title = Label::plain(QStringLiteral("Log history and search"), PGFont::system(13, QFont::Medium), Theme::text(), inner);
    title->setAlignment(Qt::AlignHCenter);
    ic->addWidget(title);
    m_unavailableText = Label::plain(QString(), PGFont::system(12), Theme::muted(), inner);
    m_unavailableText->setWordWrap(true);
    m_unavailableText->setAlignment(Qt::AlignHCenter);
    ic->addWidget(m_unavailableText);
    card->addContent(inner);
    m_unavailable = new QWidget(this);
    auto* uc = new QVBoxLayout(m_unavailable);
    uc->setContentsMargins(0, 0, 0, 0);
    uc->addWidget(card);
    uc->addStretch(1);
    m_stack->addWidget(m_unavailable);

    m_content = new QWidget(this);
    auto* col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    m_errLine = new StatusLine(m_content);
    col->addWidget(m_errLine);

    auto* search = new SOInputBox(QString(), true, QStringLiteral("magnifyingglass"), m_content);
    m_q = search->edit();
    // Typing alone changes nothing: the text becomes the query only on Return.
    connect(m_q, &QLineEdit::returnPressed, this, [this] { submit(m_q->text()); });
    auto* toggle = new RegexToggle(search);
    m_regexButton = toggle;
    // The click flips m_regex and does not read the button's own checked state; refresh() then
    // sets the button from m_regex, so the two agree.
    connect(toggle, &QAbstractButton::clicked, this, [this] { setRegex(!m_regex); });
    search->row()->addWidget(toggle);
    col->addWidget(search);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(8);
    QList<PGSegmented::Option> ranges;
    for (const char* r : {"15m", "1h", "6h", "24h", "7d"})
        ranges.append({QString::fromLatin1(r), QString::fromLatin1(r)});
    m_ranges = new PGSegmented(ranges, m_range, m_content);
    connect(m_ranges, &PGSegmented::picked, this, [this](const QVariant& v) { setRange(v.toString()); });
    bar->addWidget(m_ranges);
    // The empty value means both streams; matches() and searchItems() treat it as no filter.
    m_streams = new PGSelect({{QString(), QStringLiteral("stdout + stderr")},
                              {QStringLiteral("stdout"), QStringLiteral("stdout")},
                              {QStringLiteral("stderr"), QStringLiteral("stderr")}},
                             QString(), std::nullopt, m_content);
    ShownText::setAccessibleName(m_streams, QStringLiteral("Stream"));
    connect(m_streams, &PGSelect::picked, this, [this](const QVariant& v) { setStream(v.toString()); });
    bar->addWidget(m_streams);
    bar->addStretch(1);
    const QIcon radio = Icons::get(QStringLiteral("dot.radiowaves.left.and.right"), Theme::text());
    m_goLive = new GhostButton(QStringLiteral("Go live"), m_content);
    m_goLive->setIcon(radio);
    connect(m_goLive, &QAbstractButton::clicked, this, &SOLogHistory::goLive);
    bar->addWidget(m_goLive);
    m_liveButton = new PrimaryButton(QStringLiteral("Live"), m_content);
    m_liveButton->setIcon(Icons::get(QStringLiteral("dot.radiowaves.left.and.right"), Theme::black()));
    connect(m_liveButton, &QAbstractButton::clicked, this, &SOLogHistory::stopLive);
    bar->addWidget(m_liveButton);
    m_pause = new GhostButton(QStringLiteral("Pause"), m_content);
    connect(m_pause, &QAbstractButton::clicked, this, &SOLogHistory::togglePause);
    bar->addWidget(m_pause);
    m_save = new GhostButton(QStringLiteral("Save"), m_content);
    m_save->setIcon(Icons::get(QStringLiteral("arrow.down.to.line"), Theme::text()));
    connect(m_save, &QAbstractButton::clicked, this, &SOLogHistory::save);
    bar->addWidget(m_save);
    col->addLayout(bar);

    auto* sum = new QHBoxLayout;
    sum->setSpacing(10);
    QFont digits = PGFont::system(11);
    m_summary = Label::plain(QString(), digits, Theme::muted(), m_content);
    m_errors = Label::plain(QString(), digits, Theme::alpha(Theme::bad(), 0.8), m_content);
    m_collecting = Label::plain(QStringLiteral("Not collecting right now \u2014 the service is not running here."), digits,
                         Theme::alpha(Theme::warn(), 0.8), m_content);
    m_kept = Label::plain(QString(), digits, Theme::faint(), m_content);
    sum->addWidget(m_summary);
    sum->addWidget(m_errors);
    sum->addWidget(m_collecting);
    sum->addStretch(1);
    sum->addWidget(m_kept);
    col->addLayout(sum);

    auto* frame = new LinesFrame(m_content);
    auto* fc = new QVBoxLayout(frame);
    fc->setContentsMargins(1, 7, 1, 1);
    fc->setSpacing(0);
    // The view keeps no copy of the lines: it reads m_lines through this pointer, and
    // rowsChanged() tells it that the list has changed.
    m_view = new SOHistoryView(&m_lines, frame);
    m_view->setMinimumHeight(320);
    fc->addWidget(m_view, 1);
    auto* paging = new PagingButton(frame);
    m_paging = paging;
    connect(paging, &QAbstractButton::clicked, this, &SOLogHistory::loadOlder);
    fc->addWidget(paging);
    col->addWidget(frame, 1);
    m_stack->addWidget(m_content);

    refresh();
    loadStatus();
    // With no status yet ready() is false, so this only records the first key and sets up the
    // empty query; the search begins with the restart() in loadStatus().
    restart();
}

// Ends the tail while the members its handlers use still exist.
SOLogHistory::~SOLogHistory() { stopTail(); }

bool SOLogHistory::ready() const
{
    // A field the server left out counts as false, so both must be present and true.
    return m_status && m_status->pro.value_or(false) && m_status->supported.value_or(false);
}

QString SOLogHistory::shown() const
{
    // A failed status request leaves m_status unset but sets m_err, which leads past the spinner
    // to the content page, where the error line shows the text.
    if (!m_status && !m_err)
        return QStringLiteral("spinner");
    if (m_status && !ready())
        return QStringLiteral("unavailable");
    return QStringLiteral("content");
}

QString SOLogHistory::unavailableText() const
{
    const qint64 days = m_status && m_status->retentionDays ? *m_status->retentionDays : 7;
    return (m_status ? m_status->reason.value_or(QString()) : QString()) + QStringLiteral(" History keeps ")
        + QString::number(days)
        + QStringLiteral(" days of every line, searchable by time and text, with live tail and forwarding to "
                         "Better Stack, Datadog or S3.");
}

QString SOLogHistory::summary() const
{
    QString s;
    if (m_live) {
        // A refused or ended tail reads as connecting too; the error line
        // says why, and Live or a filter change connects again.
        if (m_liveOpen == true)
            s = QStringLiteral("Following new lines");
        else
            s = QStringLiteral("Connecting\u2026");
    } else {
        // With 500 lines, older ones left, range "1h" and the query "timeout" the text reads: 500+
        // lines · last 1h · matching “timeout”.
        s = QString::number(m_lines.size()) + (m_more ? QStringLiteral("+") : QString())
            + QStringLiteral(" lines \u00b7 last ") + m_range;
    }
    if (!m_applied.isEmpty())
        s += QStringLiteral(" \u00b7 matching \u201c") + m_applied + QStringLiteral("\u201d");
    return s;
}

// ---- user actions ----

void SOLogHistory::submit(const QString& q)
{
    const QString applied = Text::trimSpaceTab(q);
    // Compared after trimming, so Return on an unchanged query, or one that differs only in outer
    // blanks, does not search again.
    if (applied == m_applied)
        return;
    m_applied = applied;
    restart();
}

void SOLogHistory::setRegex(bool on)
{
    if (on == m_regex)
        return;
    m_regex = on;
    restart();
}

void SOLogHistory::setRange(const QString& range)
{
    // Set before the comparison, so the control shows the value even when the range itself does
    // not change.
    m_ranges->setValue(range);
    if (range == m_range)
        return;
    m_range = range;
    restart();
}

void SOLogHistory::setStream(const QString& stream)
{
    m_streams->setValue(stream);
    if (stream == m_stream)
        return;
    m_stream = stream;
    restart();
}

void SOLogHistory::goLive()
{
    if (m_lines.isPaused())
        m_lines.setPaused(false);
    if (m_live)
        return;
    // The live flag is part of the key, so restart() sees a change and opens the tail.
    m_live = true;
    restart();
}

void SOLogHistory::stopLive()
{
    // A pause does not outlast live mode: it is lifted before the mode changes, and the view hears
    // of moved rows while the old list is still there.
    const qsizetype moved = m_lines.setPaused(false);
    if (moved)
        m_view->rowsChanged(moved);
    if (!m_live)
        return;
    m_live = false;
    restart();
}

void SOLogHistory::togglePause()
{
    const qsizetype moved = m_lines.setPaused(!m_lines.isPaused());
    if (moved)
        m_view->rowsChanged(moved);
    refresh();
    emit tailChanged();
}

void SOLogHistory::loadOlder()
{
    // Without m_more there is nothing older to ask for, and a live list is not paged. The loading
    // check keeps a second click from requesting, and appending, the same page twice.
    if (!m_more || m_live || m_loading)
        return;
    run(m_more->nextTo, true);
}

void SOLogHistory::save()
{
    QStringList out;
    const auto& lines = m_lines.lines();
    // The list is newest first; walking it backwards writes the file oldest first. Only the lines
    // held in m_lines are saved, not the rest of the stored log.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        out.append(it->t + QLatin1Char(' ') + it->stream + QLatin1Char(' ') + SOAnsi::strip(it->message));
    SOFile::save(out.join(QLatin1Char('\n')), m_ctx.node.slug() + QStringLiteral("-logs.txt"),
                 QStringLiteral("text/plain"), this);
}

// ---- loading ----

void SOLogHistory::loadStatus()
{
    const ApiPath path = LogsPaths::history(m_ctx.ref.path());
    m_session->api().get<SOHistoryStatus>(path, this, [this](const Result<SOHistoryStatus>& r) {
        if (r.ok())
            m_status = r.value();
        else
            m_err = r.error().text();
        refresh();
        emit statusLoaded();
        // The new status can turn ready() true, which changes the key and starts the first search.
        // After a failed request ready() stays false, and with nothing else changed restart()
        // returns at once.
        restart();
    });
}

void SOLogHistory::restart()
{
    // At the start the key is "false-false--false-1h-": not ready, not live, no query, no regex,
    // one hour, both streams. When the status makes ready() true it becomes
    // "true-false--false-1h-", which differs and so starts the search.
    const QString key = QStringList{ready() ? "true" : "false", m_live ? "true" : "false", m_applied,
                                    m_regex ? "true" : "false", m_range, m_stream}
                            .join(QLatin1Char('-'));
    if (key == m_key)
        return;
    m_key = key;
    // A new key ends everything of the old one, paging included: a late page
    // of the earlier query never lands in the list of this one.
    m_keyScope->reset();
    m_pageScope->reset();
    // The dropped requests no longer count; otherwise m_loading would stay true after the new
    // search and keep paging blocked.
    m_inFlight = 0;
    m_loading = false;
    stopTail();
    m_view->setQuery(m_applied, m_regex);
    // The same query is held twice: the view's highlighter marks matches in the rows, while
    // m_filter decides which live lines enter the list. Both are set before follow() or run() can
    // bring in lines.
    m_filter = SOAnsi::Highlighter(m_applied, m_regex);
    if (m_live)
        follow();
    else if (ready())
        run(std::nullopt, false);
    // Needed for the case where neither branch ran, not live and not ready, so that the widgets
    // still follow the changed state.
    refresh();
}

// Sends one search and puts its answer in the list. Only a paging run with an end position
// appends; a first page, or a paging run without that position, replaces the list. The error of an
// earlier attempt is cleared when the new one starts.
void SOLogHistory::run(const std::optional<QString>& to, bool paging)
{
    m_loading = true;
    ++m_inFlight;
    m_err.reset();
    const ApiPath path = LogsPaths::search(m_ctx.ref.path(),
                                           SOQuery::string(searchItems(m_applied, m_regex, m_range, to, m_stream)));
    QObject* owner = paging ? m_pageScope->owner() : m_keyScope->owner();
    const bool append = paging && to.has_value();
    // The server decides how many lines, and how long: read off the main thread.
    m_session->api().getAside<SOSearchResult>(path, owner, [this, append](const Result<SOSearchResult>& r) {
        if (r.ok()) {
            if (append)
                m_lines.appendOlder(r->lines);
            else
                m_lines.replace(r->lines);
            // Kept for loadOlder(): nextTo is the end of the next page, and partial makes the
            // button offer to keep searching.
            if (r->more.value_or(false))
                m_more = More{r->nextTo, r->partial.value_or(false)};
            else
                m_more.reset();
            m_view->rowsChanged();
        } else if (!r.isCancelled()) {
            // A failed page leaves m_lines and m_more as they were, so the paging button can ask
            // for the same page again. A cancelled request is no error to show.
            m_err = r.error().text();
        }
        // The floor at 0 keeps the count valid after restart() has zeroed it.
        m_inFlight = std::max(0, m_inFlight - 1);
        m_loading = m_inFlight > 0;
        refresh();
        emit searched();
    });
    refresh();
}

// ---- live tail ----

void SOLogHistory::follow()
{
    // Live mode starts from an empty list: the stored rows and their paging position belong to the
    // search that was left.
    m_lines.clear();
    m_more.reset();
    // Three states: false while connecting, true after a 200, unset once the tail has stopped or
    // ended. summary() shows the first and the last alike.
    m_liveOpen = false;
    m_liveEnded = false;
    m_view->rowsChanged();
    Session* session = m_session;
    SseConnection* tail = SONet::tail(LogsPaths::live(m_ctx.ref.path(), 200),
                                      [session] { return session->api(); }, this);
    m_tail = tail;
    connect(tail, &SseConnection::opened, this, [this, tail](int status) {
        if (status == 200) {
            m_liveOpen = true;
        } else {
            m_err = QStringLiteral("Live tail could not start (%1).").arg(status);
            m_liveOpen.reset();
            m_liveEnded = true;
            // Any status but 200 carries no log lines to follow, so the connection is closed here
            // while the error stays on screen.
            tail->stop();
        }
        refresh();
        emit tailChanged();
    });
    connect(tail, &SseConnection::refused, this, [this](int status) {
        m_err = status == 402 ? QStringLiteral("Live logs are part of the Pro plan.")
                              : QStringLiteral("Live tail could not start (%1).").arg(status);
        refresh();
    });
    connect(tail, &SseConnection::ended, this, [this] {
        m_liveOpen.reset();
        m_liveEnded = true;
        // Lines that came just before the end are shown now, without waiting for the queued
        // flush(). When that one runs it finds m_pendingTop at 0 and reports no new rows.
        flush();
        refresh();
        emit tailChanged();
    });
    connect(tail, &SseConnection::block, this, [this](const QByteArray& data, const QString&) { onEvent(data); });
    // Started last, so the handlers above are connected before the first signal can come.
    tail->start();
}

// Does nothing to the connection when there is none. The signals are cut before stop(), so ending
// the tail on purpose does not run the ended handler, which would flush and report a change.
// deleteLater() leaves the object alive until control is back in the event loop, as the call may
// come from within one of its own signals.
void SOLogHistory::stopTail()
{
    if (SseConnection* t = m_tail) {
        m_tail = nullptr;
        t->disconnect(this);
        t->stop();
        t->deleteLater();
    }
    m_liveOpen.reset();
    // A flush() may still be queued; with the count at 0 it does not report rows of the old tail
    // as new ones in the next list.
    m_pendingTop = 0;
}

// The live path carries neither stream nor query, so both filters are applied here. A block that
// does not parse as a log line is dropped.
void SOLogHistory::onEvent(const QByteArray& data)
{
    const auto line = dec::parse<SOLogLine>(data);
    if (!line)
        return;
    // The empty query limits this call to the stream; the text is tested below with the filter
    // prepared in restart(), so no expression is built for each line.
    if (!matches(*line, m_stream, QString(), false))
        return;
    if (!m_applied.isEmpty()) {
        const bool pass = m_regex ? m_filter.matches(line->message)
                                  : line->message.contains(m_applied, Qt::CaseInsensitive);
        if (!pass)
            return;
    }
    // Counts only the lines pushLive() accepts; flush() reports them to the view as new rows at
    // the top.
    if (m_lines.pushLive(*line))
        ++m_pendingTop;
    // One repaint for a burst of lines.
    if (!m_flushQueued) {
        m_flushQueued = true;
        QMetaObject::invokeMethod(this, &SOLogHistory::flush, Qt::QueuedConnection);
    }
}

void SOLogHistory::flush()
{
    // Cleared first, so a line that arrives after this point queues a flush of its own.
    m_flushQueued = false;
    // The count can exceed the rows held when the list has dropped old ones: with 2,500 counted
    // and 2,000 held, top is 2,000.
    const qsizetype top = std::min(m_pendingTop, m_lines.size());
    m_pendingTop = 0;
    m_view->rowsChanged(top);
    refresh();
    emit tailChanged();
}

// ---- view ----

void SOLogHistory::refresh()
{
    const QString s = shown();
    m_stack->setCurrentWidget(s == QLatin1String("spinner") ? m_spinner
                              : s == QLatin1String("unavailable") ? m_unavailable
                                                                  : m_content);
    m_unavailableText->setText(unavailableText());
    m_errLine->setError(m_err);
    ShownText::setPlaceholder(m_q, m_regex ? QStringLiteral("Regular expression, e.g. timeout|ECONNRESET")
                                           : QStringLiteral("Search all stored logs \u2014 press Enter"));
    ShownText::setAccessibleName(m_q, m_q->placeholderText());
    // setChecked() does not emit clicked, so this does not lead back into setRegex().
    m_regexButton->setChecked(m_regex);
    m_ranges->setVisible(!m_live);
    m_goLive->setVisible(!m_live);
    m_liveButton->setVisible(m_live);
    m_pause->setVisible(m_live);
    m_pause->setText(m_lines.pauseTitle());
    m_pause->setIcon(Icons::get(m_lines.isPaused() ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"),
                                Theme::text()));
    m_save->setEnabled(m_lines.size() > 0);
    m_summary->setText(summary());
    const qsizetype errors = m_lines.errors();
    m_errors->setVisible(errors >= 1);
    m_errors->setText(QString::number(errors) + QStringLiteral(" on stderr"));
    m_collecting->setVisible(m_status && m_status->collecting == false);
    const qint64 days = m_status && m_status->retentionDays ? *m_status->retentionDays : 7;
    m_kept->setText(QStringLiteral("Kept %1 days").arg(days));
    // A live list has no older pages to offer, so the button shows only for a stored search with
    // more to load.
    m_paging->setVisible(!m_live && m_more.has_value());
    m_paging->setEnabled(!m_loading);
    m_paging->setText(m_more && m_more->partial ? QStringLiteral("Keep searching older logs")
                                                : QStringLiteral("Load older"));
    // The busy text is for an empty list only; while an older page loads, the rows already there
    // stay readable and the disabled button shows the wait.
    if (m_loading && m_lines.size() == 0)
        m_view->setBusy(QStringLiteral("Searching\u2026"));
    else
        m_view->setBusy(QString());
    m_view->setPlaceholder(m_live ? QStringLiteral("Waiting for the next line\u2026")
                                  : QStringLiteral("No lines in this range."));
}
