/*
 * Keeps a short list of recent requests and paints it, with new entries going in front. seed()
 * fetches the stored entries and then starts the event stream; each stream block goes through
 * onBlock(), entryFromEvent() and push(). Both ways end in setItems(), which stores the list, has
 * refresh() hand it to the painted FeedList and then emits itemsChanged(). A timer that renews
 * itself repaints the rows so that their ages move on.
 */
#include "shell/CliActivityView.h"

#include "core/API.h"
#include "core/Fmt.h"
#include "core/Text.h"
#include "core/Session.h"
#include "core/SseConnection.h"
#include "kit/PaintedItems.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/feedback/ColorDot.h"
#include "kit/feedback/PlainTip.h"
#include "core/Timers.h"
#include "core/paths/ActivityPaths.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include "kit/controls/Label.h"
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor Dim(82, 82, 91);
const QColor Off(63, 63, 70);
constexpr int RowHeight = 26;
constexpr int RowSpacing = 1;
constexpr int PadX = 10;
constexpr int Gap = 8;
// The method column has a fixed width so that the labels line up; a longer method is elided to
// fit.
constexpr int MethodWidth = 34;

QFont uiFont(int px, QFont::Weight weight = QFont::Normal)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

QFont monoFont(int px)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(px);
    return f;
}

// The rows of the feed, drawn in one widget (at most eight of them). The
// keyboard reaches it with Tab and walks its rows with Up and Down; assistive
// technology reads every row with its full request line.
class FeedList : public QWidget, public PaintedItems {
public:
    explicit FeedList(QWidget* parent = nullptr) : QWidget(parent)
    {
        PaintedItems::expose(this, this, QAccessible::List); // before anything builds the interface
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMouseTracking(true);
        setFocusPolicy(Qt::TabFocus);
        ShownText::setAccessibleName(this, QStringLiteral("CLI activity"));
    }

    // Replaces the rows and what is derived from them. m_labels and m_tips must hold one text per
    // item, because painting, tooltips and accessibility reads index them with the row number.
    void setData(const QList<CliActivityView::Entry>& items, const std::optional<QString>& fresh)
    {
        m_items = items;
        m_fresh = fresh;
        // Each row's label and tooltip are worked out once, when the rows
        // change: paints and reads of the rows use them as they are.
        m_labels.clear();
        m_tips.clear();
        for (const CliActivityView::Entry& e : m_items) {
            m_labels << CliActivityView::label(e);
            m_tips << CliActivityView::tooltip(e);
        }
        // A shorter list pulls the keyboard row back to its last row, and an empty list gives -1,
        // meaning no row chosen. The row is kept by position, not by entry, so a new entry in
        // front leaves the mark on the same line.
        if (m_keyRow >= m_items.size())
            m_keyRow = int(m_items.size()) - 1;
        updateGeometry();
        update();
        // Comes last, so that whoever reads the rows in answer finds the new items, labels and
        // tips in place.
        PaintedItems::itemsChanged(this);
    }

    int keyboardRow() const { return m_keyRow; }

    int paintedCount() const override { return int(m_items.size()); }
    // Describes one row to assistive technology, or returns a default item for an index outside
    // the list. The age is worked out at each read because it changes without new data.
    Item paintedItem(int i) const override
    {
        Item item;
        if (i < 0 || i >= m_items.size())
            return item;
        const CliActivityView::Entry& e = m_items.at(i);
        item.role = QAccessible::ListItem;
        item.name = ShownText::slice(CliActivityView::methodText(e.method)) + QLatin1Char(' ') + m_labels.at(i);
        item.description = m_tips.at(i) + QStringLiteral(", ")
            + CliActivityView::ago(e.createdAt, Timers::current()->now());
        item.rect = rowRect(i);
        item.focused = i == m_keyRow;
        return item;
    }
    void paintedAction(int, const QString&) override {}

    QSize sizeHint() const override
    {
        // Spacing lies only between rows: three rows need 3 * 26 + 2 * 1 = 80. No rows is a case
        // of its own, since the formula would give -1.
        const int n = int(m_items.size());
        return {200, n == 0 ? 0 : n * RowHeight + (n - 1) * RowSpacing};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFont mono = monoFont(11);
        p.setFont(mono);
        const QFontMetrics fm(mono);
        // Read once, so that the ages in one paint are measured from the same moment.
        const QDateTime now = Timers::current()->now();
        for (int i = 0; i < m_items.size(); ++i) {
            const CliActivityView::Entry& e = m_items.at(i);
            const QRect row = rowRect(i);
            if (m_fresh && *m_fresh == e.id) {
                QPainterPath bg;
                bg.addRoundedRect(QRectF(row), 7, 7);
                p.fillPath(bg, Theme::alpha(Theme::white(), 0.03));
            }
            int x = row.left() + PadX;
            // QRect::right() is one less than the true edge, hence the + 1: a row 264 wide ends
            // its content at 263 + 1 - 10 = 254.
            const int right = row.right() + 1 - PadX;
            const int cy = row.center().y();

            p.setPen(Qt::NoPen);
            // A status below 400 gets the brand colour, and so does the 0 stored for an event that
            // carries none.
            p.setBrush(e.statusCode < 400 ? Theme::brand() : Theme::bad());
            p.drawEllipse(QRectF(x, cy - 2.0 + 0.5, 4, 4));
            x += 4 + Gap;

            p.setPen(CliActivityView::tone(e.method));
            p.drawText(QRect(x, row.top(), MethodWidth, RowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       ShownText::elided(fm, CliActivityView::methodText(e.method), Qt::ElideRight, MethodWidth));
            x += MethodWidth + Gap;

            const QString age = CliActivityView::ago(e.createdAt, now);
            // The age is measured before the label is laid out, because it keeps its full width
            // and the label gets the rest.
            const int ageW = fm.horizontalAdvance(age);
            p.setPen(Dim);
            p.drawText(QRect(right - ageW, row.top(), ageW, RowHeight), Qt::AlignRight | Qt::AlignVCenter, age);

            // The label takes what is left before the spacer (at least 4) and the age.
            const int labelMax = std::max(0, right - ageW - Gap - 4 - Gap - x);
            // In a row 264 wide, x is now 10 + 4 + 8 + 34 + 8 = 64; an age of 21 leaves 254 - 21 -
            // 8 - 4 - 8 - 64 = 149 for the label. A very narrow row gives 0, never a negative
            // width. Eliding in the middle keeps both ends of the label.
            const QString label = ShownText::elided(fm, m_labels.at(i), Qt::ElideMiddle, labelMax);
            p.setPen(Theme::muted());
            p.drawText(QRect(x, row.top(), labelMax, RowHeight), Qt::AlignLeft | Qt::AlignVCenter, label);

            if (i == m_keyRow && hasFocus()) {
                p.setPen(QPen(Theme::alpha(Theme::white(), 0.35), 1));
                p.setBrush(Qt::NoBrush);
                // The half-pixel inset puts the one-pixel line on whole pixels and keeps it inside
                // the row.
                p.drawRoundedRect(QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
            }
        }
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        const int n = int(m_items.size());
        // The keypad flag is let through because some platforms set it for the arrow keys. With
        // any other modifier the key goes on to the base class.
        if (n > 0 && (e->key() == Qt::Key_Down || e->key() == Qt::Key_Up) && !(e->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier))) {
            const int step = e->key() == Qt::Key_Down ? 1 : -1;
            // With no row chosen, Down starts at the first row and Up at the last. After that the
            // clamp stops at the ends: in eight rows, Down on row 7 stays on 7.
            m_keyRow = m_keyRow < 0 ? (step > 0 ? 0 : n - 1) : std::clamp(m_keyRow + step, 0, n - 1);
            update();
            PaintedItems::focusMoved(this, m_keyRow);
            e->accept();
            return;
        }
        QWidget::keyPressEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QWidget::focusInEvent(e);
        // The first focus chooses the top row; a later one comes back to the row left before.
        if (m_keyRow < 0 && !m_items.isEmpty())
            m_keyRow = 0;
        update();
        if (m_keyRow >= 0)
            PaintedItems::focusMoved(this, m_keyRow);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QWidget::focusOutEvent(e);
        // The focus ring is painted only while the widget has focus, so losing it needs a repaint.
        update();
    }

    bool event(QEvent* ev) override
    {
        if (ev->type() == QEvent::ToolTip) {
            auto* he = static_cast<QHelpEvent*>(ev);
            // Rows repeat every 26 + 1 = 27 pixels, so y = 60 gives row 2. The pixel between two
            // rows counts with the row above it.
            const int i = he->pos().y() / (RowHeight + RowSpacing);
            if (i >= 0 && i < m_items.size())
                QToolTip::showText(he->globalPos(), plainTip(m_tips.at(i)), this);
            else
                QToolTip::hideText();
            return true;
        }
        return QWidget::event(ev);
    }

private:
    // The single source of row positions for painting and accessibility. The tooltip's division
    // and sizeHint() use the same height and spacing, so they must change together.
    QRect rowRect(int i) const { return QRect(0, i * (RowHeight + RowSpacing), width(), RowHeight); }

    QList<CliActivityView::Entry> m_items;
    QStringList m_labels; // one per row: CliActivityView::label
    QStringList m_tips;   // one per row: CliActivityView::tooltip
    std::optional<QString> m_fresh;
    int m_keyRow = -1;
};

} // namespace

ApiPath CliActivityView::seedPath() { return ActivityPaths::cliAudit(MaxItems); }
ApiPath CliActivityView::streamPath() { return ActivityPaths::stream(); }

CliActivityView::CliActivityView(Session* session, QWidget* parent) : QWidget(parent), m_session(session)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);

    // Heading: title, then the connection mark.
    auto* heading = new QWidget(this);
    auto* hrow = new QHBoxLayout(heading);
    hrow->setContentsMargins(PadX, 0, PadX, 4);
    hrow->setSpacing(0);
    auto* title = new Label(QStringLiteral("CLI ACTIVITY"), heading);
    QFont tf = uiFont(10, QFont::DemiBold);
    tf.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    title->setFont(tf);
    Theme::setTextColor(title, Dim);
    hrow->addWidget(title);
    hrow->addStretch(1);

    m_liveMark = new QWidget(heading);
    auto* mrow = new QHBoxLayout(m_liveMark);
    mrow->setContentsMargins(0, 0, 0, 0);
    mrow->setSpacing(5);
    m_liveDot = new ColorDot(6, Off, m_liveMark);
    m_liveText = new Label(m_liveMark);
    m_liveText->setFont(uiFont(10));
    Theme::setTextColor(m_liveText, Dim);
    mrow->addWidget(m_liveDot, 0, Qt::AlignVCenter);
    mrow->addWidget(m_liveText, 0, Qt::AlignVCenter);
    hrow->addWidget(m_liveMark);
    col->addWidget(heading);

    // Empty state: one wrapping sentence with the tool's name in monospace.
    m_empty = new Label(this);
    m_empty->setTextFormat(Qt::RichText);
    m_empty->setWordWrap(true);
    m_empty->setFont(uiFont(11));
    m_empty->setContentsMargins(PadX, 6, PadX, 6);
    Theme::setTextColor(m_empty, Dim);
    const QFont mono = monoFont(11);
    m_empty->setText(QStringLiteral("Nothing yet. Commands you run with <span style=\"font-family:'%1'; font-size:11px; "
                                    "color:%2;\">bremlo</span> show up here as they happen.")
                         .arg(mono.family().toHtmlEscaped(), Theme::muted().name()));
    m_empty->setTextInteractionFlags(Qt::NoTextInteraction);
    col->addWidget(m_empty);

    m_list = new FeedList(this);
    col->addWidget(m_list);

    setLive(false);
    m_liveText->setText(QStringLiteral("offline"));
    m_liveMark->setToolTip(plainTip(QStringLiteral("Reconnecting")));
    // Shows the empty sentence until the first entries come.
    refresh();

    // The stream gets a callback instead of a fixed API object, so each call sees the session's
    // API as it is then, or a default one without a session.
    m_stream = new SseConnection(
        streamPath(), [s = m_session] { return s ? s->api() : API(); }, this);
    connect(m_stream, &SseConnection::liveChanged, this, &CliActivityView::setLive);
    connect(m_stream, &SseConnection::block, this, [this](const QByteArray& data) { onBlock(data); });

    // Needs m_stream, which the reply's callback starts.
    seed();
    scheduleRedraw();
}

CliActivityView::~CliActivityView() = default;

void CliActivityView::seed()
{
    const API api = m_session ? m_session->api() : API();
    const ApiPath path = seedPath();
    api.getAside<std::optional<Seed>>(path, this, [this](const Result<std::optional<Seed>>& r) {
        // A failed or empty reply leaves the list as it is. The cut keeps the list within MaxItems
        // even when the reply holds more.
        if (r.ok() && r.value().has_value())
            setItems(r.value()->logs.mid(0, MaxItems));
        // Started whether or not the seed succeeded, and only after it is stored: setItems()
        // replaces the whole list, so an entry pushed earlier would be lost.
        m_stream->start();
    });
}

void CliActivityView::onBlock(const QByteArray& data)
{
    // A block that gives no entry is dropped without a trace in the list.
    if (auto e = entryFromEvent(data))
        push(*e);
}

std::optional<CliActivityView::Entry> CliActivityView::entryFromEvent(const QByteArray& json)
{
    const auto ev = dec::parse<Event>(json);
    // Events of another type, or without an id, method, path or time, are refused. The action may
    // be missing, and a missing status becomes 0.
    if (!ev || ev->type != QLatin1String("activity") || !ev->id || !ev->method || !ev->path || !ev->createdAt)
        return std::nullopt;
    return Entry{*ev->id, *ev->method, *ev->path, ev->action, ev->statusCode.value_or(0), *ev->createdAt};
}

// Puts the entry in front and lets those at the end fall off beyond MaxItems. An id already in the
// list is ignored, so an entry that came with the seed and again through the stream appears once.
void CliActivityView::push(const Entry& entry)
{
    for (const Entry& e : std::as_const(m_items))
        if (e.id == entry.id)
            return;
    QList<Entry> next;
    next.reserve(MaxItems);
    next.append(entry);
    for (const Entry& e : std::as_const(m_items)) {
        if (next.size() >= MaxItems)
            break;
        next.append(e);
    }
    // Must be set before setItems(), whose refresh() passes it on to the list; otherwise the
    // highlight would trail one entry behind. Seeded rows have none, since only push() sets it.
    m_fresh = entry.id;
    setItems(std::move(next));
}

void CliActivityView::setItems(QList<Entry> items)
{
    // Stored and shown before the signal goes out, so a listener that reads the view finds the new
    // state.
    m_items = std::move(items);
    refresh();
    emit itemsChanged();
}

void CliActivityView::setLive(bool live)
{
    // The mark is dressed on every call, but the signal goes out only on a real change. This lets
    // the constructor use setLive(false) to set the first look.
    const bool changed = m_live != live;
    m_live = live;
    static_cast<ColorDot*>(m_liveDot)->setColor(live ? Theme::brand() : Off);
    m_liveText->setText(live ? QStringLiteral("live") : QStringLiteral("offline"));
    m_liveMark->setToolTip(plainTip(live ? QStringLiteral("Live") : QStringLiteral("Reconnecting")));
    if (changed)
        emit liveChanged(live);
}

void CliActivityView::refresh()
{
    m_empty->setVisible(m_items.isEmpty());
    m_list->setVisible(!m_items.isEmpty());
    // The cast relies on the constructor having made m_list a FeedList.
    static_cast<FeedList*>(m_list)->setData(m_items, m_fresh);
}

// Each round books the next one, even while the list is empty, so the ages move as soon as rows
// arrive. A repaint is enough, because the cached labels and tips don't depend on the time.
void CliActivityView::scheduleRedraw()
{
    // The ages move on without new data.
    Timers::current()->after(RedrawMs, this, [this] {
        if (!m_items.isEmpty())
            m_list->update();
        scheduleRedraw();
    });
}

QColor CliActivityView::tone(const QString& method)
{
    // The comparison is exact, capitals included. Whatever is neither GET nor DELETE, such as
    // POST, gets the brand colour.
    if (method == QLatin1String("GET"))
        return Dim;
    if (method == QLatin1String("DELETE"))
        return Theme::bad();
    return Theme::brand();
}

QString CliActivityView::methodText(const QString& method)
{
    // Shortened for the narrow method column; the tooltip keeps the full word.
    return method == QLatin1String("DELETE") ? QStringLiteral("DEL") : method;
}

// Turns a path into at most three readable parts: "/api/v1/projects/abc/services/web/logs" loses
// its prefix and the words "projects" and "services", and becomes "abc / web / logs".
QString CliActivityView::label(const Entry& entry)
{
    // Worked out from the part of the path that can be shown (its start and
    // its end, the whole of an ordinary path): a path of megabytes is never
    // searched or split whole.
    const QString shown = Text::shownSlice(entry.path, Qt::ElideMiddle);
    QString p = shown;
    // The longer prefix is tested first: "/api/v1" also starts with "/api", and removing only that
    // would leave "v1" as a part.
    if (p.startsWith(QLatin1String("/api/v1")))
        p.remove(0, 7);
    else if (p.startsWith(QLatin1String("/api")))
        p.remove(0, 4);
    // Static, so the pattern is built once and shared by later calls.
    static const QRegularExpression uuid(QStringLiteral(
        "[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}"));
    // An id in the path becomes a single ellipsis character, which still counts as a part of its
    // own.
    p.replace(uuid, QString(QChar(0x2026)));
    QStringList parts;
    for (const QString& part : p.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("projects") || part == QLatin1String("services")
            || part == QLatin1String("databases") || part == QLatin1String("mine"))
            continue;
        parts.append(part);
    }
    // The last parts say most about the request: of a, b, c and d, the parts b, c and d stay.
    if (parts.size() > 3)
        parts = parts.mid(parts.size() - 3);
    const QString joined = parts.join(QStringLiteral(" / "));
    // A path such as "/api/v1/projects" has no parts left, so it is shown as it came rather than
    // as a blank label.
    return joined.isEmpty() ? shown : joined;
}

// Gives the age in its largest whole unit, rounded down: 75 seconds read "1m", 7300 read "2h" and
// 200000 read "2d". A time that can't be parsed gives an empty text.
QString CliActivityView::ago(const QString& createdAt, const QDateTime& now)
{
    const std::optional<QDateTime> at = Fmt::date(createdAt);
    if (!at)
        return {};
    const qint64 s = at->msecsTo(now) / 1000; // truncated toward zero
    // Also catches negative ages, so an entry stamped slightly ahead of the local clock reads
    // "now".
    if (s <= 9)
        return QStringLiteral("now");
    if (s <= 59)
        return QString::number(s) + QLatin1Char('s');
    if (s <= 3599)
        return QString::number(s / 60) + QLatin1Char('m');
    if (s <= 86399)
        return QString::number(s / 3600) + QLatin1Char('h');
    return QString::number(s / 86400) + QLatin1Char('d');
}

// Unlike label(), keeps the prefix and the ids, as in "GET /api/v1/services · 200". Method and
// path are cut to their showable part first, so a huge value can't swell the text.
QString CliActivityView::tooltip(const Entry& entry)
{
    return Text::shownSlice(entry.method) + QLatin1Char(' ') + Text::shownSlice(entry.path, Qt::ElideMiddle)
        + QStringLiteral(" \u00B7 ") + QString::number(entry.statusCode);
}
