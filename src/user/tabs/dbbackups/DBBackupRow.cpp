#include "user/tabs/dbbackups/DBBackupRow.h"

#include "core/Fmt.h"
#include "core/database/DBBackupText.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/Label.h"
#include "kit/feedback/Pill.h"
#include "kit/feedback/PlainTip.h"
#include "user/tabs/dbbackups/DBBar.h"
#include "user/tabs/dbbackups/DbBackupsTab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The status tile: the shield in the status colour on a 12 % tint of it.
class StatusTile : public QWidget {
public:
    explicit StatusTile(QWidget* parent) : QWidget(parent) { setFixedSize(34, 34); }
    void setTone(const QColor& tone)
    {
        m_tone = tone;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::alpha(m_tone, 0.12));
        p.drawRoundedRect(QRectF(rect()), 7, 7);
        const QPixmap icon = Icons::pixmap(QStringLiteral("shield.fill"), m_tone, 14, devicePixelRatioF());
        p.drawPixmap(QRect(10, 10, 14, 14), icon);
    }

private:
    QColor m_tone = Theme::faint();
};

} // namespace

DBBackupRow::DBBackupRow(Actions actions, QWidget* parent) : QWidget(parent), m_actions(std::move(actions))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    m_tile = new StatusTile(this);
    row->addWidget(m_tile, 0, Qt::AlignVCenter);
    m_text = new QVBoxLayout;
    m_text->setSpacing(3);
    m_name = Label::plain(QString(), PGFont::system(12, QFont::Medium), Theme::text(), this);
    m_text->addWidget(m_name);
    row->addLayout(m_text, 1);
    m_actionsRow = new QHBoxLayout;
    m_actionsRow->setContentsMargins(0, 0, 0, 0);
    row->addLayout(m_actionsRow);
}

QString DBBackupRow::nameText() const { return m_name->text(); }

QStringList DBBackupRow::lineTexts() const
{
    QStringList out;
    if (!m_line)
        return out;
    for (QLabel* l : m_line->findChildren<QLabel*>())
        if (!l->text().isEmpty())
            out << l->text();
    return out;
}

void DBBackupRow::setBackup(const DBBackup& b, const std::optional<DBProgress>& p, const std::optional<DBDownloadState>& d)
{
    m_backup = b;
    static_cast<StatusTile*>(m_tile)->setTone(DbBackupsTab::tone(b.status));
    m_name->setText(DBBackupText::displayName(b));
    m_name->setToolTip(plainTip(b.filename.value_or(QString())));

    if (p && !p->isFinal() && m_lineKind == QLatin1String("progress") && m_progress.phase && m_progress.amount
        && m_progress.bar) {
        const std::optional<QString> detail = DBBackupText::uploadDetail(*p);
        if (detail.has_value() == !m_progress.detail.isNull()) {
            m_progress.phase->setText(DBBackupText::phaseLabel(p->phase));
            m_progress.amount->setText(DBBackupText::progressAmount(*p));
            m_progress.bar->setFraction(DBBackupText::progressFraction(*p));
            if (detail)
                m_progress.detail->setText(*detail);
            rebuildActions(b, d.has_value());
            return;
        }
    }
    QWidget* line = nullptr;
    m_progress = {};
    if (p && !p->isFinal()) {
        line = progressView(*p);
        m_lineKind = QStringLiteral("progress");
    } else if (!d) {
        line = detailsLine(b, p);
        m_lineKind = QStringLiteral("details");
    } else {
        line = downloadView(*d);
        m_lineKind = QStringLiteral("download");
    }
    if (m_line) {
        delete m_text->replaceWidget(m_line, line);
        m_line->hide();
        m_line->deleteLater();
    } else {
        m_text->addWidget(line);
    }
    m_line = line;
    rebuildActions(b, d.has_value());
}

QWidget* DBBackupRow::detailsLine(const DBBackup& b, const std::optional<DBProgress>& p)
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto* details = new QHBoxLayout;
    details->setSpacing(5);
    const QColor faint = Theme::faint();
    details->addWidget(Label::plain(Fmt::stamp(b.createdAt), PGFont::system(11), faint, box));
    details->addWidget(Label::plain(QStringLiteral("\u2022"), PGFont::system(11), faint, box));
    details->addWidget(Label::plain(DBBackupText::sizeMB(b.size), PGFont::system(11), faint, box));
    details->addWidget(Label::plain(QStringLiteral("\u2022"), PGFont::system(11), faint, box));
    details->addWidget(
        Label::plain(b.status.value_or(Fmt::dash()), PGFont::system(11), DbBackupsTab::tone(b.status), box));
    if (p && p->phase == QLatin1String("failed") && p->error && !p->error->isEmpty()) {
        QLabel* warn
            = Label::plain(QStringLiteral("\u2022 off-site copy failed"), PGFont::system(11), Theme::warn(), box);
        warn->setToolTip(plainTip(*p->error));
        details->addWidget(warn);
    }
    details->addStretch(1);
    column->addLayout(details);
    if (b.status == QLatin1String("failed") && b.error && !b.error->isEmpty()) {
        QLabel* err = Label::plain(*b.error, PGFont::system(10), Theme::bad(), box);
        err->setWordWrap(true);
        err->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        err->setMaximumHeight(2 * err->fontMetrics().lineSpacing() + 2);
        column->addWidget(err);
    }
    return box;
}

namespace {

// A 240 px column at the leading edge of a line that takes the row's width.
QWidget* fixedColumn(QWidget* parent, QWidget** inner)
{
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    auto* box = new QWidget(holder);
    box->setFixedWidth(240);
    row->addWidget(box);
    row->addStretch(1);
    *inner = box;
    return holder;
}

} // namespace

QWidget* DBBackupRow::progressView(const DBProgress& p)
{
    QWidget* box = nullptr;
    QWidget* holder = fixedColumn(this, &box);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto* head = new QHBoxLayout;
    m_progress.phase = Label::plain(DBBackupText::phaseLabel(p.phase), PGFont::system(10), Theme::info(), box);
    head->addWidget(m_progress.phase);
    head->addStretch(1);
    m_progress.amount = Label::plain(DBBackupText::progressAmount(p), PGFont::system(10), Theme::faint(), box);
    head->addWidget(m_progress.amount);
    column->addLayout(head);
    m_progress.bar = new DBBar(DBBackupText::progressFraction(p), box);
    column->addWidget(m_progress.bar);
    if (const std::optional<QString> detail = DBBackupText::uploadDetail(p)) {
        m_progress.detail = Label::plain(*detail, PGFont::system(10), Theme::faint(), box);
        column->addWidget(m_progress.detail);
    }
    return holder;
}

QWidget* DBBackupRow::downloadView(const DBDownloadState& d)
{
    QWidget* box = nullptr;
    QWidget* holder = fixedColumn(this, &box);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto* head = new QHBoxLayout;
    head->addWidget(Label::plain(QStringLiteral("Downloading"), PGFont::system(10), Theme::info(), box));
    head->addStretch(1);
    head->addWidget(
        Label::plain(DBBackupText::downloadAmount(d.fraction, d.bytes), PGFont::system(10), Theme::faint(), box));
    column->addLayout(head);
    column->addWidget(new DBBar(d.fraction, box));
    return holder;
}

void DBBackupRow::rebuildActions(const DBBackup& b, bool downloading)
{
    const bool completed = b.status == QLatin1String("completed");
    const QString shape = QStringLiteral("%1%2%3").arg(b.isAutomatic()).arg(completed).arg(downloading);
    if (m_actionsBox && shape == m_actionsShape)
        return;
    m_actionsShape = shape;
    if (m_actionsBox) {
        m_actionsBox->hide();
        m_actionsBox->deleteLater();
    }
    m_auto = nullptr;
    m_restore = m_download = m_cancel = nullptr;
    m_delete = nullptr;

    m_actionsBox = new QWidget(this);
    auto* row = new QHBoxLayout(m_actionsBox);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    if (b.isAutomatic()) {
        auto* pill = new Pill(QStringLiteral("Auto"), Theme::muted(), m_actionsBox);
        row->addWidget(pill);
        m_auto = pill;
    }
    if (completed) {
        m_restore = new GhostButton(QStringLiteral("Restore"), m_actionsBox);
        m_restore->setIcon(Icons::get(QStringLiteral("arrow.counterclockwise"), Theme::text()));
        m_restore->setToolTip(QStringLiteral("Restore into a new database"));
        connect(m_restore, &QAbstractButton::clicked, this, [this] {
            if (m_actions.restore)
                m_actions.restore();
        });
        row->addWidget(m_restore);
        if (!downloading) {
            m_download = new GhostButton(QStringLiteral("Download"), m_actionsBox);
            m_download->setIcon(Icons::get(QStringLiteral("arrow.down.to.line"), Theme::text()));
            connect(m_download, &QAbstractButton::clicked, this, [this] {
                if (m_actions.download)
                    m_actions.download();
            });
            row->addWidget(m_download);
        } else {
            m_cancel = new GhostButton(QString(), m_actionsBox);
            m_cancel->setIcon(Icons::get(QStringLiteral("xmark"), Theme::text()));
            m_cancel->setToolTip(QStringLiteral("Cancel download"));
            m_cancel->setAccessibleName(QStringLiteral("Cancel download"));
            connect(m_cancel, &QAbstractButton::clicked, this, [this] {
                if (m_actions.cancelDownload)
                    m_actions.cancelDownload();
            });
            row->addWidget(m_cancel);
        }
    }
    m_delete = new QToolButton(m_actionsBox);
    m_delete->setAutoRaise(true);
    m_delete->setIcon(Icons::get(QStringLiteral("trash"), Theme::bad()));
    m_delete->setIconSize(QSize(12, 12));
    m_delete->setToolTip(QStringLiteral("Delete backup"));
    m_delete->setAccessibleName(QStringLiteral("Delete backup"));
    m_delete->setCursor(Qt::PointingHandCursor);
    connect(m_delete, &QAbstractButton::clicked, this, [this] {
        if (m_actions.remove)
            m_actions.remove();
    });
    row->addWidget(m_delete);
    m_actionsRow->addWidget(m_actionsBox);
}
