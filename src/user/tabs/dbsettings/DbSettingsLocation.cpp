/*
 * Shows where the database runs and offers the button that leads to a migration. The constructor
 * lays out the widgets with an empty location name, and refresh() fills them from the model's
 * form, database details and canvas node, so it has to run before the section says anything
 * useful. The button only calls openMigrate() on the model; no migration state is kept here.
 */
#include "user/tabs/dbsettings/DbSettingsLocation.h"

#include "core/database/DBSettingsModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/feedback/StatusLine.h"
#include "user/tabs/database/DBHeader.h"
#include "user/tabs/dbsettings/DBPlaceIcon.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

DbSettingsLocation::DbSettingsLocation(DBSettingsModel* model, QWidget* parent) : QWidget(parent), m(model)
{
    QWidget* w = this;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(new DBHeader(QStringLiteral("Location"), Theme::faint(), w));

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    m_place = new DBPlaceIcon(34, 7, 16, 14, false, w);
    row->addWidget(m_place, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_locationName = Label::plain(QString(), PGFont::system(12, QFont::Medium), Theme::text(), w);
    texts->addWidget(m_locationName);
    texts->addWidget(Label::plain(QStringLiteral("Current location"), PGFont::system(11), Theme::faint(), w));
    row->addLayout(texts, 1);
    m_migrate = new PGButton(QStringLiteral("Migrate"), PGButton::Kind::Ghost, w);
    connect(m_migrate, &QAbstractButton::clicked, this, [this] { m->openMigrate(); });
    row->addWidget(m_migrate, 0, Qt::AlignVCenter);
    col->addLayout(row);

    col->addWidget(Label::wrapped(
        QStringLiteral("Move this database to a different server location. Data will be transferred automatically."),
        PGFont::system(11), Theme::faint(), w));
    m_locationLine = new StatusLine(w);
    col->addWidget(m_locationLine);
}

QString DbSettingsLocation::locationText() const { return m_locationName->text(); }

// The details are optional, so d is passed on as it is and the DBSettingsForm helpers decide what
// to show when it is empty. The button's label and its enabled state are worked out from the same
// form, details and node, which keeps the two in step.
void DbSettingsLocation::refresh()
{
    const DBSettingsForm& f = m->form();
    const std::optional<DBDetail::D> d = m->db();
    const CanvasNode& node = m->context().node;
    m_place->setCountry(DBSettingsForm::locationCountry(d, node));
    m_locationName->setText(DBSettingsForm::locationName(d));
    m_migrate->setText(f.migrateLabel(d, node));
    m_migrate->setEnabled(f.canMigrate(d, node));
    m_locationLine->setStatus(f.locationError, std::nullopt);
}
