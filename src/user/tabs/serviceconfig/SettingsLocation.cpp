#include "user/tabs/serviceconfig/SettingsLocation.h"
#include "kit/ShownText.h"

#include "core/serviceconfig/SettingsModel.h"
#include "kit/Icons.h"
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

// One target row: a plain button over the whole row.
class TargetRow : public QAbstractButton {
public:
    TargetRow(const SFLocation& loc, bool busy, QWidget* parent = nullptr) : QAbstractButton(parent)
    {
        setText(ShownText::held(loc.name));
        ShownText::setAccessibleName(this, loc.name);
        setFixedHeight(26);
        setCursor(Qt::PointingHandCursor);
        auto* h = new QHBoxLayout(this);
        h->setContentsMargins(9, 0, 9, 0);
        h->setSpacing(6);
        if (loc.isOwn()) {
            auto* icon = new Label(this);
            icon->setPixmap(Icons::pixmap(QStringLiteral("server.rack"), Theme::ok(), 10, 2.0));
            h->addWidget(icon);
        }
        auto* name = Label::plain(loc.name, PGFont::system(11.5), Theme::text(), nullptr);
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        h->addWidget(name);
        h->addStretch(1);
        if (busy)
            h->addWidget(new Spinner(12, this));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            p.setOpacity(0.5);
        Theme::drawRounded(p, QRectF(rect()), 6, Theme::canvas(), Theme::border());
    }
};

} // namespace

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
    const bool showBanner = f.svc && f.svc->lastError && f.svc->lastError->startsWith(QStringLiteral("Migration"))
        && f.svc->status != QStringLiteral("migrating");
    m_migBanner->setText(showBanner ? *f.svc->lastError : QString());
    m_migBanner->setVisible(showBanner);

    // Rebuild the list and the notes only when what they show has changed.
    QString key = QString::number(f.showMig) + QLatin1Char('|') + f.migrating.value_or(QStringLiteral("\x01"))
        + QLatin1Char('|') + f.nodeId.value_or(QStringLiteral("\x01"));
    for (const SFLocation& l : f.locations)
        key += QLatin1Char('|') + l.id.value_or(QStringLiteral("\x01")) + QLatin1Char(':') + l.name + QLatin1Char(':')
            + l.kind.value_or(QString());
    if (f.migNotes)
        key += QStringLiteral("|notes:") + QString::number(f.migNotes->ok) + f.migNotes->lines.join(QLatin1Char('\n'));
    if (key == m_migKey)
        return;
    m_migKey = key;
    if (m_migList) {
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
        m_migList = new QWidget;
        m_migList->setObjectName(QStringLiteral("migrationOptions"));
        auto* v = new QVBoxLayout(m_migList);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(6);
        const auto [regions, own] = f.migrationOffer();
        auto group = [&](const QString& title, const QList<SFLocation>& list) {
            if (list.isEmpty())
                return;
            Label* t = Label::plain(title.toUpper(), PGFont::system(9.5, QFont::DemiBold), Theme::faint(), nullptr);
            QFont font = t->font();
            font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
            t->setFont(font);
            v->addWidget(t);
            for (const SFLocation& loc : list) {
                auto* r = new TargetRow(loc, f.migrating == loc.name);
                r->setEnabled(!f.migrating);
                connect(r, &QAbstractButton::clicked, this, [this, loc] { m->migrate(loc); });
                v->addWidget(r);
            }
        };
        group(QStringLiteral("Bremlo regions"), regions);
        group(QStringLiteral("Your servers"), own);
        std::optional<QString> empty;
        if (f.locations.isEmpty())
            empty = QStringLiteral("Loading…");
        else if (regions.isEmpty() && own.isEmpty())
            empty = QStringLiteral("No other server is online.");
        if (empty) {
            Label* e = Label::plain(*empty, PGFont::system(10.5), Theme::faint(), nullptr);
            e->setAlignment(Qt::AlignCenter);
            v->addWidget(e);
        }
        body()->insertWidget(at, m_migList);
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
        body()->insertWidget(body()->indexOf(m_migBanner), m_migNotes);
    }
}
