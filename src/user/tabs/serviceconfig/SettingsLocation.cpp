/*
 * Shows where a service runs and lets the user move it elsewhere. refresh() turns the model's form
 * into a region text, an error banner, a list of targets and a box of notes; the list and the
 * notes are touched only when a key built from the form, or the list of locations, differs from
 * the last pass. A press on a target goes through MigrationTargets::pressed() to the model's
 * migrate(), and the outcome comes back with a later refresh(). The list widget lives only while
 * the form's showMig is set and is reused in that time, whereas the notes are rebuilt on each
 * change.
 */
#include "user/tabs/serviceconfig/SettingsLocation.h"
#include "kit/ShownText.h"

#include "core/serviceconfig/SettingsModel.h"
#include "kit/Icons.h"
#include "kit/ScrollRows.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/feedback/PGBanner.h"
#include "kit/feedback/Spinner.h"
#include "user/tabs/serviceconfig/SFControls.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A rounded box: no fill with a border line, or the bad tint.
class NotesBox : public QWidget {
public:
    explicit NotesBox(bool ok) : m_ok(ok) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_ok)
            Theme::drawRounded(p, QRectF(rect()), 7, QColor(), Theme::border());
        else
            Theme::drawTinted(p, QRectF(rect()), 7, Theme::bad(), 0.05, 0.30);
    }

private:
    bool m_ok;
};

} // namespace

// The targets a service may move to, under their group headings, as painted
// rows (kit/ScrollRows): the list is the server's, so only the rows in view
// are laid out, painted and read aloud. Each target is a button over its
// whole rounded row (a server of the user's own with its rack symbol, the
// target being moved to with a spinner); all are off while a move runs.
class MigrationTargets : public ScrollRows {
public:
    // A line with a target is drawn from the target's name and leaves `text` empty; `heading`
    // matters only for lines without a target, where it picks the bolder, left-aligned style over
    // the centred message.
    struct Line {
        std::optional<SFLocation> target; // none: a heading or a message
        QString text;
        bool busy = false;
        bool heading = false;
    };
    static constexpr int Target = 26;
    static constexpr int Gap = 6;

    explicit MigrationTargets(std::function<void(const SFLocation&)> onPick) : m_onPick(std::move(onPick))
    {
        setObjectName(QStringLiteral("migrationOptions"));
        ShownText::setAccessibleName(this, QStringLiteral("Migration targets"));
        setMaxVisibleHeight(420);
    }

    // Shows `lines`; the current target (known by its id, else its name)
    // and the rows in view stay over a change of the lines.
    void setLines(QList<Line> lines, bool enabled)
    {
        // The current row has to be read before the lines are replaced, because its index means
        // nothing in the new list. The bounds check covers the case of no current row, and a
        // heading or message leaves `was` empty, so nothing is restored for it.
        const int current = currentRow();
        const std::optional<SFLocation> was =
            current >= 0 && current < m_lines.size() ? m_lines.at(current).target : std::nullopt;
        const int part = currentPart();
        m_lines = std::move(lines);
        m_enabled = enabled;
        bool busy = false;
        for (const Line& l : std::as_const(m_lines))
            busy = busy || l.busy;
        setSpinning(busy);
        // This comes after the swap, as rowCount() and rowHeight() answer from m_lines.
        reset();
        if (was) {
            for (int i = 0; i < m_lines.size(); ++i) {
                const std::optional<SFLocation>& t = m_lines.at(i).target;
                // The id decides when the old target had one, so a renamed server is still found;
                // the name is compared only for a target without an id. If no line matches, the
                // current row stays as reset() left it.
                if (t && (was->id ? t->id == was->id : t->name == was->name)) {
                    if (i != currentRow())
                        setCurrent(i, part);
                    break;
                }
            }
        }
        partsChanged();
        viewport()->update();
    }

protected:
    int rowCount() const override { return int(m_lines.size()); }
    int rowHeight(int row) const override { return (m_lines.at(row).target ? Target : 16) + Gap; }
    QList<Part> partsOf(int row, int width) const override
    {
        const Line& l = m_lines.at(row);
        if (!l.target)
            return {Part{QRect(0, 0, width, 16), l.text, {}, {}, QAccessible::StaticText, false}};
        // The spinner is only painted, so the part carries the word "Moving" to say the same in
        // text.
        Part part{QRect(0, 0, width, Target), ShownText::held(l.target->name), l.busy ? QStringLiteral("Moving") : QString(),
                  {}, QAccessible::Button, true};
        part.enabled = m_enabled;
        return {part};
    }
    void paintRow(QPainter& p, int row, const QRect& rect) override
    {
        const Line& l = m_lines.at(row);
        p.save();
        if (!l.target) {
            QFont font = PGFont::system(l.heading ? 9.5 : 10.5, l.heading ? QFont::DemiBold : QFont::Normal);
            if (l.heading)
                font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
            p.setFont(font);
            p.setPen(Theme::faint());
            p.drawText(QRect(rect.left(), rect.top(), rect.width(), 16),
                       (l.heading ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter, l.text);
            p.restore();
            return;
        }
        const QRect box(rect.left(), rect.top(), rect.width(), Target);
        p.setRenderHint(QPainter::Antialiasing);
        if (!m_enabled)
            p.setOpacity(0.5);
        Theme::drawRounded(p, QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 6, Theme::canvas(), Theme::border());
        int x = box.left() + 9;
        if (l.target->isOwn()) {
            p.drawPixmap(QRect(x, box.center().y() - 5, 10, 10),
                         Icons::pixmap(QStringLiteral("server.rack"), Theme::ok(), 10, devicePixelRatioF()));
            x += 16;
        }
        // A busy row gives up 18 more pixels: 12 for the spinner and 6 between it and the name. In
        // a box 200 wide at x = 0, right() is 199, so the name ends at 190 when idle and at 172
        // when busy, with the spinner starting at 178.
        const int right = box.right() - 9 - (l.busy ? 18 : 0);
        p.setFont(PGFont::system(11.5));
        p.setPen(Theme::text());
        // The floor of 10 keeps the text width positive in a very narrow card, and the same width
        // is used for eliding and for drawing.
        p.drawText(QRect(x, box.top(), std::max(10, right - x), box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   ShownText::elided(QFontMetrics(PGFont::system(11.5)), l.target->name, Qt::ElideRight, std::max(10, right - x)));
        if (l.busy)
            paintSpinner(p, QRect(box.right() - 9 - 12, box.center().y() - 6, 12, 12), Theme::muted());
        p.restore();
    }
    void pressed(int row, int) override
    {
        // A copy: the pick changes the model, which may hand this list new
        // lines before the pick has read its target.
        const std::optional<SFLocation> target = m_lines.at(row).target;
        // Headings and messages have no target and so ignore a press; m_enabled stops a second
        // move from being started while one runs.
        if (target && m_enabled && m_onPick)
            m_onPick(*target);
    }

private:
    QList<Line> m_lines;
    bool m_enabled = true;
    std::function<void(const SFLocation&)> m_onPick;
};

SettingsLocation::SettingsLocation(SettingsModel* model, QWidget* parent) : Card(std::nullopt, 14, parent), m(model)
{
    addContent(new SFHead(QStringLiteral("mappin.and.ellipse"), QStringLiteral("Location"), std::nullopt,
                          Theme::info()));
    auto* col = new QVBoxLayout;
    col->setSpacing(1);
    col->addWidget(Label::plain(QStringLiteral("Current Region"), PGFont::system(10.5), Theme::faint(), nullptr));
    m_region = Label::plain(QString(), PGFont::system(13), Theme::text(), nullptr);
    col->addWidget(m_region);
    body()->addLayout(col);
    auto* migrate = new PGButton(QStringLiteral("Migrate"), PGButton::Kind::Ghost, [model] { model->openMig(); });
    migrate->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    migrate->setMinimumWidth(0);
    migrate->setMaximumWidth(QWIDGETSIZE_MAX);
    addContent(migrate);
    m_migBanner = new PGBanner(QString(), Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"));
    addContent(m_migBanner);
}

void SettingsLocation::refresh()
{
    const SettingsForm& f = m->form();
    m_region->setText(f.regionText(m->context().node));
    // An old migration error is held back while a new move runs. The error text is read further
    // down only when this is true, which guarantees that both svc and lastError are there.
    const bool showBanner = f.svc && f.svc->lastError && f.svc->lastError->startsWith(QStringLiteral("Migration"))
        && f.svc->status != QStringLiteral("migrating");
    m_migBanner->setText(showBanner ? *f.svc->lastError : QString());
    m_migBanner->setVisible(showBanner);

    // Rebuild the list and the notes only when what they show has changed.
    QString key = QString::number(f.showMig) + QLatin1Char('|') + f.migrating.value_or(QStringLiteral("\x01"))
        + QLatin1Char('|') + f.nodeId.value_or(QStringLiteral("\x01"));
    // Absent values went into the key as \x01 so that they differ from an empty string. With the
    // targets shown, no move running and node "n1", the key is "1|\x01|n1"; good notes whose first
    // line is "Ready" add "|notes:1Ready". Whatever else the list or the notes come to show has to
    // join this key, or they go stale.
    if (f.migNotes)
        key += QStringLiteral("|notes:") + QString::number(f.migNotes->ok) + f.migNotes->lines.join(QLatin1Char('\n'));
    // The targets compare as a list: one the model has not replaced is the
    // same list (shared), whatever its length, at no cost.
    if (key == m_migKey && f.locations == m_migLocations)
        return;
    m_migKey = key;
    m_migLocations = f.locations;
    // deleteLater, because a pick can lead here while the list's own pressed() is still running.
    // Hiding comes first, as the widget would otherwise stay on screen until the event loop
    // deletes it.
    if (m_migList && !f.showMig) {
        m_migList->hide();
        m_migList->deleteLater();
        m_migList = nullptr;
    }
    if (m_migNotes) {
        m_migNotes->hide();
        m_migNotes->deleteLater();
        m_migNotes = nullptr;
    }
    const int at = body()->indexOf(m_migBanner);
    if (f.showMig) {
        // The targets are the server's list: painted rows.
        QList<MigrationTargets::Line> lines;
        const auto [regions, own] = f.migrationOffer();
        const auto group = [&](const QString& title, const QList<SFLocation>& list) {
            if (list.isEmpty())
                return;
            lines << MigrationTargets::Line{std::nullopt, title.toUpper(), false, true};
            // The running move is known by its target's name, so the line whose name equals
            // `migrating` gets the spinner; with no move running, no line does.
            for (const SFLocation& loc : list)
                lines << MigrationTargets::Line{loc, QString(), f.migrating == loc.name};
        };
        group(QStringLiteral("Bremlo regions"), regions);
        group(QStringLiteral("Your servers"), own);
        // An empty list of locations is taken as not loaded yet; "No other server" appears only
        // once there are locations but the offer leaves none of them.
        if (f.locations.isEmpty())
            lines << MigrationTargets::Line{std::nullopt, QStringLiteral("Loading…")};
        else if (regions.isEmpty() && own.isEmpty())
            lines << MigrationTargets::Line{std::nullopt, QStringLiteral("No other server is online.")};
        // Keeping the widget over later passes lets setLines() hold on to the current target and
        // the rows in view.
        if (!m_migList) {
            m_migList = new MigrationTargets([this](const SFLocation& loc) { m->migrate(loc); });
            body()->insertWidget(at, m_migList);
        }
        m_migList->setLines(std::move(lines), !f.migrating);
    }
    if (f.migNotes) {
        m_migNotes = new NotesBox(f.migNotes->ok);
        m_migNotes->setObjectName(QStringLiteral("migrationNotes"));
        auto* v = new QVBoxLayout(m_migNotes);
        v->setContentsMargins(8, 8, 8, 8);
        v->setSpacing(4);
        for (int i = 0; i < f.migNotes->lines.size(); ++i) {
            auto* h = new QHBoxLayout;
            h->setSpacing(4);
            // The first line is the summary and has no icon; each further line is marked with a
            // warning triangle.
            if (i > 0) {
                auto* icon = new Label;
                icon->setPixmap(Icons::pixmap(QStringLiteral("exclamationmark.triangle"), Theme::warn(), 10, 2.0));
                h->addWidget(icon, 0, Qt::AlignTop);
            }
            Label* line = Label::plain(f.migNotes->lines.at(i), PGFont::system(11),
                                        f.migNotes->ok ? Theme::text() : Theme::bad(), nullptr);
            line->setWordWrap(true);
            line->setTextInteractionFlags(Qt::TextSelectableByMouse);
            h->addWidget(line, 1);
            v->addLayout(h);
        }
        // The banner's index is asked for again, since inserting the list may have shifted it:
        // with the banner at 3, a new list takes 3, the banner moves to 4 and the notes go in at
        // 4, between the two.
        body()->insertWidget(body()->indexOf(m_migBanner), m_migNotes);
    }
}

// Null while the targets are closed. The card owns the widget and drops it on closing, so callers
// should ask again rather than keep the pointer.
QWidget* SettingsLocation::migrationList() const { return m_migList; }
