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
#include "kit/feedback/Spinner.h"
#include "user/tabs/database/DBRule.h"
#include "user/tabs/database/DBSection.h"
#include "user/tabs/dbbackups/DBCloneForm.h"

#include <QHBoxLayout>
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

// The status chip: a spinner, a checkmark or a cross, then the kind, on a
// capsule of the tone at 12 %.
class Chip : public QWidget {
public:
    Chip(const DBCopyJob& j, QWidget* parent) : QWidget(parent), m_tone(toneOf(j))
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(6, 2, 6, 2);
        row->setSpacing(3);
        if (j.isRunning()) {
            row->addWidget(new Spinner(9, this));
        } else {
            auto* icon = new Label(this);
            icon->setPixmap(Icons::pixmap(j.status == QLatin1String("done") ? QStringLiteral("checkmark")
                                                                            : QStringLiteral("xmark"),
                                          m_tone, 8, devicePixelRatioF()));
            row->addWidget(icon);
        }
        row->addWidget(Label::plain(DBBackupText::copyKind(j.kind), PGFont::system(10, QFont::DemiBold), m_tone, this));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::alpha(m_tone, 0.12));
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }

private:
    QColor m_tone;
};

} // namespace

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
        if (!m_model || !m_session || !m_model->copies() || !m_model->copies()->anyRunning())
            return done();
        QPointer<DBBackupsModel> model(m_model);
        m_session->api().call<DBCopies>(BackupPaths::copies(m_model->base()), QStringLiteral("GET"),
                                std::nullopt, this, [model, done](const Result<DBCopies>& r) {
                                    if (r.ok() && model)
                                        model->setCopies(r.value());
                                    done();
                                }, ErrorRule::Database);
    });
    rebuild();
}

QString DBCopiesCard::anonymised(qint64 count) { return QString::number(count) + QStringLiteral(" fields anonymised"); }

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
        m_form->hide();
        m_form->deleteLater();
        m_form = nullptr;
    }
    rebuild();
}

QList<QStringList> DBCopiesCard::jobTexts() const
{
    QList<QStringList> out;
    for (QWidget* row : m_jobRows) {
        QStringList texts;
        for (Label* l : row->findChildren<Label*>())
            if (!l->text().isEmpty())
                texts << l->text();
        out << texts;
    }
    return out;
}

QWidget* DBCopiesCard::jobRow(const DBCopyJob& j, QWidget* parent) const
{
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(12, 9, 12, 9);
    h->setSpacing(10);
    h->addWidget(new Chip(j, row), 0, Qt::AlignVCenter);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto* first = new QHBoxLayout;
    first->setSpacing(5);
    const QString source = j.source && j.source->name ? *j.source->name : QStringLiteral("deleted database");
    first->addWidget(Label::plain(source, PGFont::system(12), Theme::muted(), row));
    auto* arrow = new Label(row);
    arrow->setPixmap(Icons::pixmap(QStringLiteral("arrow.right"), Theme::faint(), 9, row->devicePixelRatioF()));
    first->addWidget(arrow);
    QString target = j.target && j.target->name ? *j.target->name
                                                : (j.isRunning() ? QStringLiteral("new database") : QStringLiteral("\u2014"));
    const bool here = j.target && j.target->slug == m_dbSlug;
    first->addWidget(Label::plain(target, PGFont::system(12), here ? Theme::text() : Theme::muted(), row));
    if (j.anonymizedFields && *j.anonymizedFields >= 1) {
        auto* shield = new Label(row);
        shield->setPixmap(Icons::pixmap(QStringLiteral("checkmark.shield"), Theme::brand(), 10, row->devicePixelRatioF()));
        first->addWidget(shield);
        first->addWidget(Label::plain(anonymised(*j.anonymizedFields), PGFont::system(10), Theme::brand(), row));
    }
    first->addStretch(1);
    lines->addLayout(first);

    QString second;
    QColor secondTone = Theme::faint();
    if (j.isRunning()) {
        second = DBBackupText::copyPhase(j.phase);
        if (j.bytes && *j.bytes > 0)
            second += QStringLiteral(" \u00B7 ") + DBFmt::bytes(j.bytes);
    } else if (j.status == QLatin1String("failed")) {
        second = j.error.value_or(QStringLiteral("Failed"));
        secondTone = Theme::bad();
    } else {
        second = DBFmt::bytes(j.bytes) + QStringLiteral(" \u00B7 ") + DBFmt::when(j.finishedAt ? j.finishedAt : j.startedAt);
    }
    Label* secondLabel = Label::plain(second, PGFont::system(11), secondTone, row);
    secondLabel->setMinimumWidth(1);
    lines->addWidget(secondLabel);
    h->addLayout(lines, 1);
    h->addWidget(Label::plain(DBFmt::when(j.startedAt), PGFont::system(11), Theme::faint(), row), 0, Qt::AlignVCenter);
    return row;
}

void DBCopiesCard::rebuild()
{
    m_cloneButton = nullptr;
    m_jobRows.clear();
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
            if (!m_form) {
                QPointer<DBCopiesCard> self(this);
                QPointer<DBBackupsModel> model(m_model);
                QPointer<Session> session(m_session);
                m_form = new DBCloneForm(
                    m_session, m_model, m_dbName, m_dbType,
                    [self, model, session] {
                        if (self)
                            self->closeClone();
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
        if (!copies->jobs.isEmpty() || m_cloning) {
            for (const DBCopyJob& j : copies->jobs) {
                col->addWidget(new DBRule(false, content));
                QWidget* row = jobRow(j, content);
                m_jobRows << row;
                col->addWidget(row);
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
        m_column->removeWidget(m_section);
        m_section->hide();
        m_section->deleteLater();
    }
    if (section)
        m_column->addWidget(section);
    m_section = section;
    setVisible(section != nullptr);
}
