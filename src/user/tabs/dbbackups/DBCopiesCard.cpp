/*
 * Shows the copy jobs held by a model as a painted list, with a clone form that opens above it.
 * Loads and polls write into the model, its copiesChanged signal calls rebuild(), and rebuild()
 * replaces the whole section with one made from the current list. The clone form is the exception:
 * it is moved from the old section into the new one, so its input survives. The row texts are made
 * in one function that serves painting, assistive technology and jobTexts() alike.
 */
#include "user/tabs/dbbackups/DBCopiesCard.h"

#include "core/API.h"
#include "core/Poller.h"
#include "core/Session.h"
#include "core/database/DBBackupText.h"
#include "core/database/DBBackupsModel.h"
#include "core/database/DBFmt.h"
#include "core/paths/BackupPaths.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/Label.h"
#include "kit/feedback/PlainTip.h"
#include "kit/ScrollRows.h"
#include "kit/ShownText.h"
#include "user/tabs/database/DBRule.h"
#include "user/tabs/database/DBSection.h"
#include "user/tabs/dbbackups/DBCloneForm.h"

#include <QHBoxLayout>
#include <QFontMetrics>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QColor toneOf(const DBCopyJob& j)
{
    if (j.status == QLatin1String("done"))
        return Theme::ok();
    if (j.status == QLatin1String("failed"))
        return Theme::bad();
    return Theme::muted();
}

// The jobs, painted in a scrolling list (kit/ScrollRows): a server's
// thousands of jobs cost what a screenful does, and only the jobs in view
// are told to assistive technology. Each row: the status chip (a spinner, a
// checkmark or a cross, then the kind, on a capsule of the tone at 12 %),
// the source, an arrow and the target (and the anonymised count) above the
// job's state, and the start time at the trailing edge.
class CopyRows : public ScrollRows {
public:
    static constexpr int RowHeight = 52;

    CopyRows(QList<DBCopyJob> jobs, QString dbSlug, QWidget* parent)
        : ScrollRows(parent), m_jobs(std::move(jobs)), m_dbSlug(std::move(dbSlug))
    {
        setObjectName(QStringLiteral("copyJobs"));
        ShownText::setAccessibleName(this, QStringLiteral("Copies"));
        setFrameShape(QFrame::NoFrame);
        bool running = false;
        for (const DBCopyJob& j : m_jobs)
            running = running || j.isRunning();
        setSpinning(running);
        reset();
    }

    // What a job's row reads, in order: the kind, the source, the target,
    // the anonymised count (when any), the state line and the start time.
    static QStringList texts(const DBCopyJob& j, const QString& dbSlug, bool* here = nullptr)
    {
        // The position of each text matters to the callers: 0 is the kind, 1 the source, 2 the
        // target, and 3 the anonymised count if there is one. That count shifts what follows, so
        // the state line and the time are read from the end: a plain job has 5 texts with the
        // state at 3, an anonymised one has 6 with the state at 4.
        QStringList out;
        out << DBBackupText::copyKind(j.kind);
        out << (j.source && j.source->name ? *j.source->name : QStringLiteral("deleted database"));
        // A running job may not have a named target yet and reads "new database"; one that has
        // ended without a name gets a dash.
        out << (j.target && j.target->name ? *j.target->name
                                           : (j.isRunning() ? QStringLiteral("new database") : QStringLiteral("\u2014")));
        // True when the job's target is the very database this card belongs to; paintRow() prints
        // that name in the stronger colour.
        if (here)
            *here = j.target && j.target->slug == dbSlug;
        if (j.anonymizedFields && *j.anonymizedFields >= 1)
            out << DBCopiesCard::anonymised(*j.anonymizedFields);
        out << second(j);
        out << DBFmt::when(j.startedAt);
        return out;
    }

    // The state line: the phase while running, the error after a failure, otherwise the size and
    // the finish time, or the start time if no finish is recorded. Bytes that are absent or zero
    // are left out while running, so the phase then stands alone.
    static QString second(const DBCopyJob& j)
    {
        if (j.isRunning()) {
            QString s = DBBackupText::copyPhase(j.phase);
            if (j.bytes && *j.bytes > 0)
                s += QStringLiteral(" \u00B7 ") + DBFmt::bytes(j.bytes);
            return s;
        }
        if (j.status == QLatin1String("failed"))
            return j.error.value_or(QStringLiteral("Failed"));
        return DBFmt::bytes(j.bytes) + QStringLiteral(" \u00B7 ") + DBFmt::when(j.finishedAt ? j.finishedAt : j.startedAt);
    }

    const QList<DBCopyJob>& jobs() const { return m_jobs; }
    const QString& dbSlug() const { return m_dbSlug; }

protected:
    int rowCount() const override { return int(m_jobs.size()); }
    // A rule above every row but the first.
    int rowHeight(int row) const override { return RowHeight + (row > 0 ? 1 : 0); }

    QList<Part> partsOf(int row, int width) const override
    {
        const QStringList t = texts(m_jobs.at(row), m_dbSlug);
        Part p;
        p.rect = QRect(0, row > 0 ? 1 : 0, width, RowHeight);
        p.name = ShownText::spoken(t.value(1) + QStringLiteral(" \u2192 ") + t.value(2));
        QStringList rest = t;
        // Index 2 goes before index 1: removing 1 first would move the target down to 1, and the
        // second call would take out the wrong text.
        rest.removeAt(2);
        rest.removeAt(1);
        p.description = ShownText::spoken(rest.join(QStringLiteral(", ")));
        return {p};
    }

    // Lays the row out from both ends inwards: the chip at the left, the start time at the right,
    // and the two text lines in what remains between them, shortened to fit.
    void paintRow(QPainter& p, int row, const QRect& rect) override
    {
        QRect body = rect;
        if (row > 0) {
            p.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), Theme::border());
            body.setTop(rect.top() + 1);
        }
        const DBCopyJob& j = m_jobs.at(row);
        bool here = false;
        const QStringList t = texts(j, m_dbSlug, &here);
        // Has to be the same test as in texts(), because only then does index 3 hold the
        // anonymised count and not the state line.
        const bool anon = j.anonymizedFields && *j.anonymizedFields >= 1;
        const QColor tone = toneOf(j);
        const qreal dpr = devicePixelRatioF();
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        const QRect inner = body.adjusted(12, 9, -12, -9);

        // The chip.
        const QFont chipFont = PGFont::system(10, QFont::DemiBold);
        const QFontMetrics cfm(chipFont);
        const QString kind = ShownText::slice(t.at(0));
        // Padding of 6, the mark of 9, a gap of 3, the text, and 6 again: a kind 40 wide makes a
        // chip of 64. The mark and the text below are placed by the same numbers, so they change
        // together.
        const int chipW = 6 + 9 + 3 + cfm.horizontalAdvance(kind) + 6;
        const int chipH = std::max(cfm.height(), 9) + 4;
        const QRect chip(inner.left(), inner.center().y() - chipH / 2, chipW, chipH);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::alpha(tone, 0.12));
        p.drawRoundedRect(QRectF(chip), chipH / 2.0, chipH / 2.0);
        const QRect mark(chip.left() + 6, chip.center().y() - 4, 9, 9);
        if (j.isRunning())
            paintSpinner(p, mark, tone);
        else
            p.drawPixmap(mark.topLeft(), Icons::pixmap(j.status == QLatin1String("done") ? QStringLiteral("checkmark")
                                                                                        : QStringLiteral("xmark"),
                                                       tone, 8, dpr));
        p.setFont(chipFont);
        p.setPen(tone);
        // QRect::right() is the last column inside the rectangle, hence 4 here for a gap of 3: in
        // a chip that starts at 0 the mark covers 6 to 14 and the text begins at 18.
        p.drawText(QRect(mark.right() + 4, chip.top(), chip.right() - mark.right() - 4, chip.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, kind);

        // The start time at the trailing edge.
        const QFont small = PGFont::system(11);
        const QFontMetrics sfm(small);
        const QString started = ShownText::slice(t.last());
        const int startedW = sfm.horizontalAdvance(started);
        p.setFont(small);
        p.setPen(Theme::faint());
        p.drawText(QRect(inner.right() - startedW, inner.top(), startedW + 1, inner.height()),
                   Qt::AlignRight | Qt::AlignVCenter, started);

        // The two lines between them.
        const int left = chip.right() + 10;
        const int right = inner.right() - startedW - 10;
        const QFont big = PGFont::system(12);
        const QFontMetrics bfm(big);
        // Centres the two lines as one block: heights of 16 and 14 with the gap of 2 make 32, so
        // the block starts 16 above the middle.
        const int top = inner.center().y() - (bfm.height() + 2 + sfm.height()) / 2;
        int x = left;
        // Draws one piece of the first line and moves x past it. Once x reaches the right limit
        // nothing more is drawn, so a long source name can push out the arrow and the target.
        auto text = [&](const QString& s, const QFont& f, const QColor& c) {
            if (x >= right)
                return;
            const QFontMetrics fm(f);
            const QString shown = ShownText::elided(fm, s, Qt::ElideRight, right - x);
            p.setFont(f);
            p.setPen(c);
            p.drawText(QRect(x, top, right - x, bfm.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
            x += fm.horizontalAdvance(shown) + 5;
        };
        auto icon = [&](const QString& name, const QColor& c, int px) {
            if (x + px >= right)
                return;
            p.drawPixmap(QPoint(x, top + (bfm.height() - px) / 2), Icons::pixmap(name, c, px, dpr));
            x += px + 5;
        };
        text(t.at(1), big, Theme::muted());
        icon(QStringLiteral("arrow.right"), Theme::faint(), 9);
        text(t.at(2), big, here ? Theme::text() : Theme::muted());
        if (anon) {
            icon(QStringLiteral("checkmark.shield"), Theme::brand(), 10);
            text(t.at(3), PGFont::system(10), Theme::brand());
        }
        const QString second = t.at(t.size() - 2);
        p.setFont(small);
        p.setPen(j.isRunning() || j.status != QLatin1String("failed") ? Theme::faint() : Theme::bad());
        p.drawText(QRect(left, top + bfm.height() + 2, std::max(0, right - left), sfm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, ShownText::elided(sfm, second, Qt::ElideRight, std::max(0, right - left)));
        p.restore();
    }

    void pressed(int, int) override {}

private:
    QList<DBCopyJob> m_jobs;
    QString m_dbSlug;
};

} // namespace

// The signal is connected before the load begins, so a list that arrives at once is not missed.
// The last rebuild() covers a model that already holds its jobs when the card is made.
DBCopiesCard::DBCopiesCard(Session* session, DBBackupsModel* model, const QString& dbSlug, const QString& dbName,
                           const QString& dbType, QWidget* parent)
    : QWidget(parent), m_session(session), m_model(model), m_dbSlug(dbSlug), m_dbName(dbName), m_dbType(dbType),
      m_poller(new Poller(PollMs, this))
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    setVisible(false);
    if (model)
        connect(model, &DBBackupsModel::copiesChanged, this, &DBCopiesCard::rebuild);
    if (session && model)
        model->loadCopies(session->api());
    // Polls only while the last list has a running job; a failed poll is
    // dropped and the old list stays.
    m_poller->start([this](const Poller::Done& done) {
        // A missing model, session or list also ends the round here. Both this way out and the
        // reply call done(), which hands control back to the poller.
        if (!m_model || !m_session || !m_model->copies() || !m_model->copies()->anyRunning())
            return done();
        QPointer<DBBackupsModel> model(m_model);
        m_session->api().getAside<DBCopies>(BackupPaths::copies(m_model->base()), this, [model, done](const Result<DBCopies>& r) {
                                    if (r.ok() && model)
                                        model->setCopies(r.value());
                                    done();
                                }, ErrorRule::Database);
    });
    rebuild();
}

QString DBCopiesCard::anonymised(qint64 count) { return QString::number(count) + QStringLiteral(" fields anonymised"); }

// Only sets the flag; rebuild() creates the form. If the model holds no list yet, the form appears
// with the first one that comes.
void DBCopiesCard::openClone()
{
    if (m_cloning)
        return;
    m_cloning = true;
    rebuild();
}

void DBCopiesCard::closeClone()
{
    if (!m_cloning)
        return;
    m_cloning = false;
    if (m_form) {
        // Deletion waits for the event loop because this is reached from the form's own Cancel
        // click or reply callback, which are still running. m_form is cleared at once, so opening
        // again makes a new form and does not pick up the one about to go.
        m_form->hide();
        m_form->deleteLater();
        m_form = nullptr;
    }
    rebuild();
}

QList<QStringList> DBCopiesCard::jobTexts() const
{
    QList<QStringList> out;
    // CopyRows has no Q_OBJECT, so qobject_cast can test only for ScrollRows. The step down to
    // CopyRows holds because rebuild() stores no other kind of list in m_jobList.
    if (auto* list = qobject_cast<ScrollRows*>(m_jobList.data())) {
        const auto* rows = static_cast<const CopyRows*>(list);
        for (const DBCopyJob& j : rows->jobs())
            out << CopyRows::texts(j, rows->dbSlug());
    }
    return out;
}

int DBCopiesCard::jobRowCount() const
{
    auto* list = qobject_cast<ScrollRows*>(m_jobList.data());
    return list ? list->rows() : 0;
}

// Builds the new section completely before the old one is taken out. The open form depends on that
// order: addWidget() moves it into the new content, so it is no longer a child of the old section
// when that is deleted.
void DBCopiesCard::rebuild()
{
    m_cloneButton = nullptr;
    m_jobList = nullptr;
    const std::optional<DBCopies> copies = m_model ? m_model->copies() : std::nullopt;
    QWidget* section = nullptr;
    if (copies) {
        QWidget* accessory = nullptr;
        if (!copies->unsupported && !m_cloning) {
            auto* clone = new GhostButton(QStringLiteral("Clone database"));
            clone->setIcon(Icons::get(QStringLiteral("doc.on.doc"), Theme::text()));
            if (copies->pro == false) {
                clone->setEnabled(false);
                clone->setToolTip(plainTip(QStringLiteral("Pro feature")));
            }
            connect(clone, &QAbstractButton::clicked, this, &DBCopiesCard::openClone);
            accessory = clone;
            m_cloneButton = clone;
        }
        auto* content = new QWidget;
        auto* col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        if (copies->unsupported) {
            col->addWidget(new DBRule(false, content));
            Label* msg = Label::plain(*copies->unsupported, PGFont::system(11), Theme::faint(), content);
            msg->setWordWrap(true);
            msg->setContentsMargins(12, 12, 12, 12);
            col->addWidget(msg);
        }
        if (m_cloning) {
            // Made only when there is none, so a rebuild after a poll keeps the typed name and the
            // picked rules.
            if (!m_form) {
                QPointer<DBCopiesCard> self(this);
                QPointer<DBBackupsModel> model(m_model);
                QPointer<Session> session(m_session);
                m_form = new DBCloneForm(
                    m_session, m_model, m_dbName, m_dbType,
                    [self, model, session] {
                        if (self)
                            self->closeClone();
                        // The reload needs only the model and the session, so a clone that starts
                        // after the card is gone still brings the model's list up to date.
                        if (model && session)
                            model->loadCopies(session->api());
                    },
                    [self] {
                        if (self)
                            self->closeClone();
                    });
            }
            col->addWidget(new DBRule(false, content));
            col->addWidget(m_form);
        }
        // The text for an empty list appears only when there is no job, no open form and no
        // message about missing support.
        if (!copies->jobs.isEmpty() || m_cloning) {
            if (!copies->jobs.isEmpty()) {
                col->addWidget(new DBRule(false, content));
                auto* list = new CopyRows(copies->jobs, m_dbSlug, content);
                m_jobList = list;
                col->addWidget(list);
            }
        } else if (!copies->unsupported) {
            col->addWidget(new DBRule(false, content));
            Label* empty = Label::plain(
                QStringLiteral("No copies yet. Clone this database, or use \u201CRestore\u201D on a backup below."),
                PGFont::system(11), Theme::faint(), content);
            empty->setWordWrap(true);
            empty->setContentsMargins(12, 12, 12, 12);
            col->addWidget(empty);
        }
        section = new DBSection(QStringLiteral("Copies"),
                                QStringLiteral("Clones and restores land in a new database; this one is never overwritten."),
                                accessory, content, this);
    }
    if (m_section) {
        // The old section is hidden at once but deleted later, because the click that led here can
        // come from a button inside it, such as the one that opens the form.
        m_column->removeWidget(m_section);
        m_section->hide();
        m_section->deleteLater();
    }
    if (section)
        m_column->addWidget(section);
    m_section = section;
    setVisible(section != nullptr);
}
