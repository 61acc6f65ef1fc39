#include "user/tabs/dbsettings/DBMigrateSheet.h"
#include "kit/ShownText.h"

#include "core/database/DBSettingsForm.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/Label.h"
#include "kit/controls/PrimaryButton.h"
#include "kit/feedback/Empty.h"
#include "user/tabs/database/DBNote.h"
#include "user/tabs/dbsettings/DBPlaceIcon.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The chosen row's mark: an 18 px circle in the brand colour with a black check.
class CheckDot : public QWidget {
public:
    explicit CheckDot(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(18, 18);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::brand());
        p.drawEllipse(QRectF(rect()));
        const QPixmap pm = Icons::pixmap(QStringLiteral("checkmark"), Theme::black(), 9, devicePixelRatioF());
        const QSizeF s = pm.deviceIndependentSize();
        p.drawPixmap(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), pm);
    }
};

const QString warningText = QStringLiteral(
    "The data is copied and checked row for row before anything switches; the original keeps running until then and "
    "stays if the copy fails. A backup of the source is kept under Backups. Writes made during the copy stop the "
    "migration — pause writers for the cleanest run, and update your apps' connection string afterwards.");

} // namespace

// ---- a location row ------------------------------------------------------------

DBLocationRow::DBLocationRow(const DBLocation& location, bool selected, QWidget* parent)
    : HeldButton(parent), m_key(DBLocationKey::of(location)), m_selected(selected)
{
    setText(location.name);
    ShownText::setAccessibleName(this, location.name);
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(10, 10, 10, 10);
    h->setSpacing(10);
    auto* tile = new DBPlaceIcon(30, 6, 14, 12, true, this);
    tile->setCountry(location.countryCode);
    h->addWidget(tile);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Each line is cut to the row's width (the name and the suffix are the
    // server's: a long one would widen the row, and the sheet, past its edge).
    const auto line = [this, texts](const QString& text, const QFont& font, const QColor& color) {
        auto* label = new ElideLabel(Qt::ElideRight, this);
        label->setBaseFont(font);
        Theme::setTextColor(label, color);
        label->setFullText(text);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(label);
        return label;
    };
    m_name = line(location.name, PGFont::system(12, QFont::Medium), Theme::text());
    m_detail = line(DBSettingsForm::rowDetail(location), PGFont::system(11), Theme::faint());
    h->addLayout(texts, 1);
    if (selected)
        h->addWidget(new CheckDot(this));
}

void DBLocationRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_selected)
        Theme::drawRounded(p, QRectF(rect()), 8, Theme::alpha(Theme::brand(), 0.08), Theme::alpha(Theme::brand(), 0.5));
    else
        Theme::drawRounded(p, QRectF(rect()), 8, Theme::alpha(Theme::raised(), 0.4),
                           hasFocus() ? Theme::borderStrong() : Theme::border());
}

// ---- the sheet -----------------------------------------------------------------

DBMigrateSheet::DBMigrateSheet(Handlers handlers, QWidget* parent)
    : PGSheet(QStringLiteral("Migrate Database"), QStringLiteral("Select a new location for your database"), Width, parent),
      m_handlers(std::move(handlers))
{
    m_list = contentLayout();
    // Escape and the window's close take the Cancel path.
    auto* cancel = new GhostButton(QStringLiteral("Cancel"), this);
    m_cancel = cancel;
    auto* start = new PrimaryButton(QStringLiteral("Start Migration"), this);
    m_start = start;
    addFooter(cancel);
    addFooter(start);
    setCancelButton(cancel);

    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (m_handlers.cancel)
            m_handlers.cancel();
    });
    connect(start, &QAbstractButton::clicked, this, [this] {
        if (m_handlers.start)
            m_handlers.start();
    });
}

void DBMigrateSheet::setContent(const QList<DBLocation>& offered, const std::optional<QString>& target, bool migrating)
{
    m_start->setText(migrating ? QStringLiteral("Migrating...") : QStringLiteral("Start Migration"));
    m_start->setEnabled(target.has_value() && !migrating);
    // Half opacity while nothing is chosen.
    if (!target && !m_start->graphicsEffect()) {
        auto* fade = new QGraphicsOpacityEffect(m_start);
        fade->setOpacity(0.5);
        m_start->setGraphicsEffect(fade);
    } else if (target && m_start->graphicsEffect()) {
        m_start->setGraphicsEffect(nullptr);
    }

    // Rebuild the list only when what it shows has changed.
    QString key = target.value_or(QStringLiteral("\x01"));
    for (const DBLocation& l : offered)
        key += QLatin1Char('|') + DBLocationKey::of(l) + QLatin1Char(':') + l.name + QLatin1Char(':')
            + l.countryCode.value_or(QString()) + QLatin1Char(':') + l.domainSuffix.value_or(QString());
    if (key == m_key && m_list->count() > 0)
        return;
    m_key = key;
    QWidget* focused = nullptr;
    while (QLayoutItem* item = m_list->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_warning = nullptr;
    m_empty = nullptr;
    if (offered.isEmpty()) {
        auto* empty = new Empty(QStringLiteral("No other locations available"));
        m_empty = empty;
        m_list->addWidget(empty);
    }
    for (const DBLocation& l : offered) {
        const QString k = DBLocationKey::of(l);
        auto* row = new DBLocationRow(l, target == k);
        connect(row, &QAbstractButton::clicked, this, [this, k] {
            if (m_handlers.pick)
                m_handlers.pick(k);
        });
        m_list->addWidget(row);
        if (target == k)
            focused = row;
    }
    if (target) {
        auto* note = new DBNote(warningText, QStringLiteral("Host and port will change"), Theme::warn(),
                                QStringLiteral("exclamationmark.triangle.fill"));
        m_warning = note;
        m_list->addWidget(note);
    }
    if (focused && isVisible())
        focused->setFocus();
}

QList<DBLocationRow*> DBMigrateSheet::rows() const
{
    QList<DBLocationRow*> out;
    for (int i = 0; i < m_list->count(); ++i)
        if (auto* r = qobject_cast<DBLocationRow*>(m_list->itemAt(i)->widget()))
            out.append(r);
    return out;
}
