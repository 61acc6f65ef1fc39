/*
 * Fetches a service's security scan, shows it as a card and copies it as formatted JSON. A reply
 * body is read into two values, the raw JSON for the copy and a typed record for the display; show
 * stores both, rebuilds the details and refreshes the rest. State lives in the members, and
 * refresh is the one place that turns it into the header, buttons and messages, so a change to a
 * flag has to be followed by a call to it. The details widget is thrown away and built anew on a
 * new scan or when the findings list is opened or closed.
 */
#include "user/tabs/serviceconfig/SFScanCard.h"

#include "core/Fmt.h"
#include "core/Text.h"
#include "core/Timers.h"
#include "core/paths/ServicePaths.h"
#include "core/serviceconfig/SFNet.h"
#include "kit/Clipboard.h"
#include "kit/HeldItems.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/feedback/PGBanner.h"
#include "kit/feedback/Pill.h"
#include "kit/feedback/PlainTip.h"
#include "kit/feedback/StatusLine.h"
#include "kit/feedback/LoadingRow.h"
#include "kit/frames/RoundedFrame.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Shared by grade D, severity HIGH and the High tile, so the three stay in the same colour.
const QColor orange() { return QColor(251, 146, 60); }

// Whole numbers come out without a fraction or exponent, the rest with 17 significant digits,
// which is enough to read back the same double. So 42.0 gives 42, and 0.1 gives
// 0.10000000000000001.
QString jsonNumber(double d)
{
    // The finite test comes first, as an infinity equals its own trunc. Below 1e15 a whole double
    // is exact, so "%.0f" prints its true digits.
    if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e15)
        return QString::asprintf("%.0f", d);
    return QString::number(d, 'g', 17);
}

// Appends one value to out and calls itself for members and elements. It writes no indent before
// the value and no newline after it, because the value may follow a key on the same line; the
// caller adds both. At depth 0, an object with b = 1 and a = 2 gives a brace, the line for a
// indented by two spaces and ending in a comma, the line for b, then the closing brace at column
// 0.
void write(const QJsonValue& v, int depth, QString& out)
{
    // Members sit one level deeper than the bracket that closes them: at depth 1 they get four
    // spaces and the bracket two.
    const QString pad(2 * (depth + 1), QLatin1Char(' '));
    const QString closePad(2 * depth, QLatin1Char(' '));
    switch (v.type()) {
    case QJsonValue::Object: {
        const QJsonObject o = v.toObject();
        if (o.isEmpty()) {
            // An empty object still spans lines: brace, blank line, then the closing brace at this
            // depth. Empty arrays below follow the same form.
            out += QStringLiteral("{\n\n") + closePad + QLatin1Char('}');
            return;
        }
        QStringList keys = o.keys();
        // Sorted by UTF-16 code unit, so upper case comes before lower case and equal scans give
        // equal text.
        std::sort(keys.begin(), keys.end());
        out += QStringLiteral("{\n");
        for (int i = 0; i < keys.size(); ++i) {
            out += pad + Text::jsonQuoted(keys.at(i), Text::Slash::Escaped) + QStringLiteral(" : ");
            write(o.value(keys.at(i)), depth + 1, out);
            // The comma goes after every member but the last, as JSON allows no trailing one.
            out += i + 1 < keys.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
        }
        out += closePad + QLatin1Char('}');
        return;
    }
    case QJsonValue::Array: {
        const QJsonArray a = v.toArray();
        if (a.isEmpty()) {
            out += QStringLiteral("[\n\n") + closePad + QLatin1Char(']');
            return;
        }
        out += QStringLiteral("[\n");
        for (int i = 0; i < a.size(); ++i) {
            out += pad;
            write(a.at(i), depth + 1, out);
            out += i + 1 < a.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
        }
        out += closePad + QLatin1Char(']');
        return;
    }
    case QJsonValue::String: out += Text::jsonQuoted(v.toString(), Text::Slash::Escaped); return;
    case QJsonValue::Double: out += jsonNumber(v.toDouble()); return;
    case QJsonValue::Bool: out += v.toBool() ? QStringLiteral("true") : QStringLiteral("false"); return;
    // Takes null, and also an undefined value, which has no JSON form of its own.
    default: out += QStringLiteral("null"); return;
    }
}

// Roles of the findings model.
enum Role { Severity = Qt::UserRole + 1, Kind, Title, Target, Fix, HasFix };

// Draws one finding: severity, kind and title, then target and fix.
class FindingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Also used by rebuildDetails to work out the height of the list, so both change together.
    static constexpr int rowHeight = 40;

    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const override
    {
        return {o.rect.width(), rowHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        p->save();
        // Of the 40 pixels, 6 are left free above and below, so the two text lines share 28.
        const QRect r = o.rect.adjusted(10, 6, -10, -6);
        int x = r.left();
        // Draws a text at x, cut with an ellipsis to maxWidth, then moves x past it plus a gap of
        // 6. Calls therefore run from left to right, and each passes the width still left at that
        // moment. y is the top of the text; the ascent is added because drawText wants the
        // baseline.
        auto draw = [&](const QString& text, const QFont& font, const QColor& color, int y, int maxWidth) {
            p->setFont(font);
            p->setPen(color);
            const QFontMetrics fm(font);
            // The width left turns negative once earlier texts have filled the line, so it is held
            // at 0.
            const QString shown = ShownText::elided(fm, text, Qt::ElideRight, std::max(0, maxWidth));
            p->drawText(QPoint(x, y + fm.ascent()), shown);
            x += fm.horizontalAdvance(shown) + 6;
        };
        const QString sev = i.data(Severity).toString();
        draw(sev, PGFont::system(10, QFont::Bold), SFScanCard::sevTone(sev.isEmpty() ? std::nullopt
                                                                                     : std::optional<QString>(sev)),
             r.top(), r.right() - x);
        draw(i.data(Kind).toString().toUpper(), PGFont::system(9.5), Theme::faint(), r.top() + 1, r.right() - x);
        draw(i.data(Title).toString(), PGFont::system(11.5), Theme::text(), r.top() - 1, r.right() - x);
        // Back to the left edge for the second line, which holds target and fix.
        x = r.left();
        const int y2 = r.top() + 17;
        const QFont mono = PGFont::mono(10.5);
        draw(i.data(Target).toString(), mono, Theme::faint(), y2, r.right() - x);
        if (i.data(HasFix).toBool()) {
            // Takes back the gap that draw added after the target, because the separator brings
            // its own spaces.
            x -= 6;
            draw(QStringLiteral(" · ") + i.data(Fix).toString(), mono, Theme::alpha(Theme::ok(), 0.8), y2, r.right() - x);
        }
        // A hairline separates neighbours; the last row has none.
        if (i.row() + 1 < i.model()->rowCount()) {
            p->fillRect(QRect(o.rect.left(), o.rect.bottom(), o.rect.width(), 1), Theme::alpha(Theme::border(), 0.6));
        }
        p->restore();
    }
};

// A list view with a rounded background and border painted behind its items. The viewport must not
// fill itself, or it would cover the corners; rebuildDetails turns that off.
class FramedList : public QListView {
public:
    using QListView::QListView;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        {
            // The inner block ends this painter before the base class paints, since two painters
            // may not be active on one widget at a time.
            QPainter p(viewport());
            p.setRenderHint(QPainter::Antialiasing);
            Theme::drawRounded(p, QRectF(viewport()->rect()), 7, Theme::canvas(), Theme::border());
        }
        QListView::paintEvent(e);
    }
};

} // namespace

// Matches the letter exactly, case included. Whatever is not A to D, a missing grade too, gets the
// bad colour.
QColor SFScanCard::gradeTone(const std::optional<QString>& grade)
{
    if (grade == QStringLiteral("A"))
        return Theme::ok();
    if (grade == QStringLiteral("B"))
        return Theme::brand();
    if (grade == QStringLiteral("C"))
        return Theme::warn();
    if (grade == QStringLiteral("D"))
        return orange();
    return Theme::bad();
}

// Matches upper-case names exactly. Unlike gradeTone, an unknown or missing severity falls back to
// the muted colour, not the bad one.
QColor SFScanCard::sevTone(const std::optional<QString>& severity)
{
    if (severity == QStringLiteral("CRITICAL"))
        return Theme::bad();
    if (severity == QStringLiteral("HIGH"))
        return orange();
    if (severity == QStringLiteral("MEDIUM"))
        return Theme::warn();
    return Theme::muted();
}

// Touches no member and no widget, which is what lets copyJSON run it on a worker.
std::optional<QString> SFScanCard::prettyJSON(const QJsonValue& raw)
{
    if (!raw.isObject() && !raw.isArray())
        return std::nullopt;
    // A value that fails this check gives no text, and copyJSON then leaves the clipboard as it
    // was.
    if (!API::isFaithfulJson(raw))
        return std::nullopt;
    QString out;
    write(raw, 0, out);
    return out;
}

SFScanCard::SFScanCard(const API& api, const ApiPath& base, QWidget* parent)
    : Card(std::nullopt, 14, parent), m_api(api), m_base(base)
{
    // m_loading starts as true, so this row is what the first refresh shows in place of the
    // header.
    m_loadingRow = new LoadingRow(LoadingRow::busyLine(11.5, 6), QStringLiteral("Loading security status…"));
    addContent(m_loadingRow);

    m_header = new QWidget;
    auto* h = new QHBoxLayout(m_header);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    m_shield = new Label;
    h->addWidget(m_shield);
    h->addWidget(Label::plain(QStringLiteral("Security"), PGFont::system(13, QFont::DemiBold), Theme::text(), nullptr));
    m_grade = new Pill;
    h->addWidget(m_grade);
    h->addStretch(1);
    m_copy = new PGButton(QStringLiteral("Copy JSON"), PGButton::Kind::Ghost, [this] { copyJSON(); });
    m_copy->setToolTip(plainTip(QStringLiteral("Copy full scan as JSON")));
    h->addWidget(m_copy);
    m_rescan = new PGButton(QStringLiteral("Re-scan"), PGButton::Kind::Ghost, [this] { rescan(); });
    m_rescan->setSymbol(QStringLiteral("arrow.clockwise"));
    h->addWidget(m_rescan);
    addContent(m_header);
    m_errLine = new StatusLine;
    addContent(m_errLine);
    m_none = Label::plain(QStringLiteral("No scan yet. It runs automatically on your next deploy, or click Re-scan."),
                          PGFont::system(11), Theme::muted(), nullptr);
    m_none->setWordWrap(true);
    addContent(m_none);
    // A slot of its own, so that rebuilt details land in the same place in the card.
    m_detailsSlot = new QVBoxLayout;
    m_detailsSlot->setContentsMargins(0, 0, 0, 0);
    body()->addLayout(m_detailsSlot);
    // Comes last, because refresh uses the widgets made above without a null check.
    refresh();
}

void SFScanCard::load()
{
    // One load per card: further calls return here, whether or not the first has finished.
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    m_api.send(ServicePaths::security(m_base), QStringLiteral("GET"), std::nullopt, this)
        ->then(this, [this](const HttpResult& r) {
            if (r.isCancelled())
                return;
            // Both outcomes end here. On success it runs after the scan has been shown, so the
            // loading row gives way straight to the result and never to the "No scan yet" text in
            // between.
            const auto done = [this] {
                m_loading = false;
                refresh();
                emit changed();
            };
            if (r.ok() && !API::check(r.value(), ErrorRule::ServiceConfig))
                takeAside(r.value().body, done);
            else
                done();
        });
}

// Asks the server for a new scan. The earlier scan stays on screen meanwhile, and also after a
// failure, which sets nothing but the error line.
void SFScanCard::rescan()
{
    // Set before refresh, which disables the button while a scan runs and so keeps a second click
    // from starting another.
    m_scanning = true;
    m_err.reset();
    refresh();
    // The scan request runs to its end even when the card goes.
    QPointer<SFScanCard> self(this);
    // Bound to the application and not to the card, which is why the callback has to ask whether
    // the card is still there.
    m_api.call<HttpReply>(ServicePaths::securityScan(m_base), QStringLiteral("POST"), std::nullopt,
                QCoreApplication::instance(), [self](const HttpResult& r) {
                    if (!self)
                        return;
                    const auto done = [self] {
                        // Checked again, since the card may have gone while the body was being
                        // read on the worker.
                        if (!self)
                            return;
                        self->m_scanning = false;
                        self->refresh();
                        emit self->changed();
                    };
                    if (r.ok()) {
                        self->takeAside(r.value().body, done);
                        return;
                    }
                    self->m_err = SFNet::text(r.error(), QStringLiteral("Scan failed"));
                    done();
                }, ErrorRule::ServiceConfig);
}

// Static and free of members, because takeAside runs it off the GUI thread. The two results are
// independent: a scan that does not fit the record can still give a raw value.
SFScanCard::Read SFScanCard::read(const QByteArray& body)
{
    // Two independent readings: the value as sent (for the copy) and the record.
    Read out;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error == QJsonParseError::NoError && doc.isObject()) {
        const QJsonValue v = doc.object().value(QLatin1String("scan"));
        // A missing scan and a null one both count as no scan, so raw stays empty.
        if (!v.isUndefined() && !v.isNull())
            out.raw = v;
    }
    const auto reply = dec::parse<SFScanReply>(body);
    out.scan = reply ? reply->scan : std::nullopt;
    return out;
}

// Replaces both readings at once, even with nothing, so the copy and the display come from the
// same reply. The details are rebuilt before refresh, which sets the visibility of the new widget.
void SFScanCard::show(Read r)
{
    m_raw = std::move(r.raw);
    m_scan = std::move(r.scan);
    rebuildDetails();
    refresh();
}

void SFScanCard::take(const QByteArray& body) { show(read(body)); }

void SFScanCard::takeAside(const QByteArray& body, std::function<void()> then)
{
    // The body is captured by value, as the caller's reply may be gone before the worker gets to
    // it. The continuation runs after show, so those who listen to changed find the new scan in
    // place.
    API::aside(this, [body] { return read(body); }, [this, then = std::move(then)](Read r) {
        show(std::move(r));
        then();
    });
}

void SFScanCard::copyJSON()
{
    if (!m_raw)
        return;
    // The scan is as long as the server makes it: written out on a worker.
    API::aside(this, [raw = *m_raw] { return prettyJSON(raw); }, [this](const std::optional<QString>& text) {
        if (text)
            copied(*text);
    });
}

// Turns the button into "Copied" with a check mark for 1500 ms, then back again.
void SFScanCard::copied(const QString& text)
{
    Clipboard::setText(text);
    m_copied = true;
    refresh();
    QPointer<SFScanCard> self(this);
    Timers::current()->after(1500, this, [self] {
        if (!self)
            return;
        self->m_copied = false;
        self->refresh();
    });
}

// Changes nothing in the header, so rebuilding the details is enough. m_open outlives a rebuild,
// so an opened list is still open after a re-scan.
void SFScanCard::setOpen(bool open)
{
    m_open = open;
    rebuildDetails();
}

void SFScanCard::rebuildDetails()
{
    // Hidden at once and deleted later: the findings toggle lives inside this widget and gets here
    // from its own click, so deleting it directly would destroy a button that is still running its
    // handler.
    if (m_details) {
        m_details->hide();
        m_details->deleteLater();
        m_details = nullptr;
    }
    // Leaves m_details null, which refresh and users of detailsView have to allow for.
    if (!m_scan)
        return;
    const SFScan& s = *m_scan;
    m_details = new QWidget;
    auto* v = new QVBoxLayout(m_details);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(6);
    const struct {
        const char* label;
        std::optional<qint64> count;
        QColor tone;
    } rows[] = {{"Critical", s.critical, Theme::bad()},
                {"High", s.high, orange()},
                {"Medium", s.medium, Theme::warn()},
                {"Low", s.low, Theme::muted()}};
    for (const auto& row : rows) {
        // A missing count shows as 0, and 0 is drawn faint, so the severity colours mark just the
        // tiles with something to report.
        const qint64 n = row.count.value_or(0);
        auto* tile = new RoundedFrame(6, Theme::canvas(), Theme::border());
        auto* lines = new QVBoxLayout(tile);
        lines->setContentsMargins(1, 8, 1, 8);
        lines->setSpacing(0);
        Label* count = Label::plain(QString::number(n), PGFont::system(17, QFont::Bold),
                                     n < 1 ? Theme::faint() : row.tone, tile);
        count->setAlignment(Qt::AlignCenter);
        lines->addWidget(count);
        QFont caption = tile->font();
        caption.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        Label* name = Label::plain(QString::fromLatin1(row.label).toUpper(), caption, Theme::faint(), tile);
        name->setAlignment(Qt::AlignCenter);
        lines->addWidget(name);
        // Equal stretch gives the four tiles the same share of the width.
        tiles->addWidget(tile, 1);
    }
    v->addLayout(tiles);

    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    // Compared with true because the field is optional: a missing value reads as "Config checks
    // only".
    line->addWidget(Label::plain(s.imageScanned == true ? QStringLiteral("Image CVEs + config checks")
                                                        : QStringLiteral("Config checks only"),
                                 PGFont::system(11), Theme::muted(), nullptr));
    line->addWidget(Label::plain(QStringLiteral("·"), PGFont::system(11), Theme::faint(), nullptr));
    line->addWidget(Label::plain(Fmt::stamp(s.createdAt), PGFont::system(11), Theme::muted(), nullptr));
    line->addWidget(Label::plain(QStringLiteral("·"), PGFont::system(11), Theme::faint(), nullptr));
    // A label shows a slice of its text: only the slice is put in capitals.
    line->addWidget(
        Label::plain(ShownText::held(s.trigger.value_or(QString())).toUpper(), PGFont::system(11), Theme::faint(), nullptr));
    line->addStretch(1);
    v->addLayout(line);

    if (s.note && !s.note->isEmpty())
        v->addWidget(new PGBanner(*s.note, Theme::warn(), QStringLiteral("info.circle")));

    // Without findings there is no toggle and no list, even when m_open is set.
    if (s.findings && !s.findings->isEmpty()) {
        auto* toggle = new PGButton(QString::number(s.findings->size()) + QStringLiteral(" finding(s)"),
                                    PGButton::Kind::Quiet, [this] { setOpen(!m_open); });
        toggle->setSymbol(m_open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
        toggle->setObjectName(QStringLiteral("findingsToggle"));
        v->addWidget(toggle, 0, Qt::AlignLeft);
        // Model and list are built just for an open section, so a closed one costs nothing however
        // long the scan is.
        if (m_open) {
            auto* model = new QStandardItemModel(m_details);
            for (const SFScan::Finding& fi : *s.findings) {
                auto* item = new QStandardItem;
                item->setData(fi.severity.value_or(QString()), Severity);
                item->setData(fi.kind.value_or(QString()), Kind);
                item->setData(fi.title.value_or(QString()), Title);
                item->setData(fi.target.value_or(QString()), Target);
                item->setData(fi.fix.value_or(QString()), Fix);
                // Kept apart from the text, because a missing fix and an empty one both store an
                // empty string.
                item->setData(fi.fix.has_value(), HasFix);
                item->setData(ShownText::spoken(fi.title.value_or(QString())), Qt::AccessibleTextRole);
                item->setEditable(false);
                model->appendRow(item);
            }
            auto* list = new FramedList;
            list->setObjectName(QStringLiteral("findingsList"));
            HeldItems::show(list, model);
            list->setItemDelegate(new FindingDelegate(list));
            // Lets the view measure one row for the whole list; this holds as sizeHint gives every
            // row the same height.
            list->setUniformItemSizes(true);
            list->setFrameShape(QFrame::NoFrame);
            list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            list->setSelectionMode(QAbstractItemView::NoSelection);
            list->viewport()->setAutoFillBackground(false);
            // Fits the rows up to a cap and scrolls beyond it. Three findings give 3 * 40 + 2 =
            // 122, while seven would give 282 and are held at 280.
            list->setFixedHeight(std::min(280, int(s.findings->size()) * FindingDelegate::rowHeight + 2));
            v->addWidget(list);
        }
    }
    m_detailsSlot->addWidget(m_details);
}

// Derives the visible state from the members and changes none of them, so it may be called at any
// time and as often as needed.
void SFScanCard::refresh()
{
    m_loadingRow->setVisible(m_loading);
    m_header->setVisible(!m_loading);
    // Without a scan this is false as well, so the shield then shows the warning form.
    const bool clean = m_scan && m_scan->isClean();
    m_shield->setPixmap(Icons::pixmap(clean ? QStringLiteral("checkmark.shield") : QStringLiteral("exclamationmark.shield"),
                                      clean ? Theme::ok() : Theme::warn(), 14, 2.0));
    const bool hasGrade = m_scan && m_scan->grade;
    m_grade->setVisible(hasGrade);
    if (hasGrade) {
        m_grade->setText(*m_scan->grade);
        m_grade->setTone(gradeTone(m_scan->grade));
    }
    m_copy->setVisible(m_scan.has_value());
    m_copy->setText(m_copied ? QStringLiteral("Copied") : QStringLiteral("Copy JSON"));
    m_copy->setSymbol(m_copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"));
    m_rescan->setBusy(m_scanning);
    m_rescan->setEnabled(!m_scanning);
    m_errLine->setError(m_err);
    // Waits for the end of loading, as before that a missing scan means nothing yet.
    m_none->setVisible(!m_loading && !m_scan);
    if (m_details)
        m_details->setVisible(!m_loading);
}
