#include "user/create/CMLocationRows.h"
#include "kit/ShownText.h"

#include "core/create/CreateMenuModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/feedback/PGBusy.h"
#include "user/create/CMColor.h"
#include "user/create/CMLocationBadge.h"
#include "user/create/CMRadio.h"
#include "user/create/CMRowButton.h"
#include "user/create/CMScroll.h"
#include "user/create/CMSpinnerRow.h"
#include "user/create/CMSymbol.h"
#include "user/create/CMText.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QVBoxLayout>

CMLocationRows::CMLocationRows(CreateMenuModel* model, Form form, QWidget* parent)
    : QWidget(parent), m_model(model), m_form(form)
{
    m_box = new QVBoxLayout(this);
    const int pad = form == Form::Region ? 6 : 8;
    m_box->setContentsMargins(pad, pad, pad, pad);
    m_box->setSpacing(form == Form::Database ? 4 : form == Form::Marketplace ? 2 : 1);
    m_spinner = new CMSpinnerRow(this);
    m_box->addWidget(m_spinner);
    refresh();
}

QList<CMRowButton*> CMLocationRows::rows() const
{
    QList<CMRowButton*> out;
    for (const Row& r : m_rows)
        out << r.button;
    return out;
}

bool CMLocationRows::spinnerShown() const { return !m_spinner->isHidden(); }

void CMLocationRows::rebuild()
{
    for (const Row& r : std::as_const(m_rows)) {
        m_box->removeWidget(r.button);
        r.button->hide();
        r.button->deleteLater();
    }
    m_rows.clear();
    buildMore();
}

bool CMLocationRows::hasMore() const { return m_rows.size() < m_model->locations.size(); }

void CMLocationRows::buildMore()
{
    const qsizetype from = m_rows.size();
    const qsizetype end = std::min(m_model->locations.size(), from + CMScroll::RowBatch);
    for (qsizetype i = from; i < end; ++i) {
        const CMLocation& loc = m_model->locations.at(i);
        Row r;
        r.location = loc;
        r.button = new CMRowButton(m_form == Form::Region ? 8 : 10, this);
        ShownText::setAccessibleName(r.button, loc.name);
        QHBoxLayout* row = r.button->content();
        if (m_form == Form::Region)
            row->setContentsMargins(10, 8, 10, 8);
        if (m_form == Form::Database) {
            r.radio = new CMRadio(false, r.button);
            r.button->setRadio();
            row->addWidget(r.radio);
        }
        const bool region = m_form == Form::Region;
        row->addWidget(new CMLocationBadge(loc.countryCode, region ? 20 : 16, region ? 14 : 12, r.button));
        r.name = CMText::label(loc.name, 13, CMColor::zinc300(), r.button, QFont::Medium);
        r.name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(r.name, 1);
        if (m_form == Form::Marketplace) {
            r.busy = new PGBusy(r.button);
            r.busy->hide();
            row->addWidget(r.busy);
        }
        if (region)
            row->addWidget(new CMSymbol(QStringLiteral("chevron.right"), CMColor::zinc700(), 10, r.button));
        connect(r.button, &QAbstractButton::clicked, this, [this, loc] { clicked(loc); });
        m_box->addWidget(r.button);
        m_rows << r;
    }
    if (end > from && m_revision == m_model->locationsRevision)
        refreshRows(from);
}

void CMLocationRows::clicked(const CMLocation& location)
{
    switch (m_form) {
    case Form::Database:
        m_model->chooseLocation(location);
        break;
    case Form::Marketplace:
        m_model->install(location);
        break;
    case Form::Region:
        m_model->createService(location);
        break;
    }
}

void CMLocationRows::refresh()
{
    if (m_revision != m_model->locationsRevision) {
        m_revision = m_model->locationsRevision;
        rebuild();
    }
    // Region page: the spinner replaces the list while loading; the other
    // pages keep an old list while a new one loads.
    const bool spinner = m_form == Form::Region ? m_model->locationsLoading
                                                : m_model->locationsLoading && m_model->locations.isEmpty();
    m_spinner->setVisible(spinner);
    refreshRows(0);
}

void CMLocationRows::refreshRows(qsizetype from)
{
    const bool spinner = m_form == Form::Region ? m_model->locationsLoading
                                                : m_model->locationsLoading && m_model->locations.isEmpty();
    const bool busy = m_model->busy.has_value();
    for (qsizetype i = from; i < m_rows.size(); ++i) {
        const Row& r = m_rows.at(i);
        r.button->setVisible(!spinner);
        r.button->setEnabled(!busy);
        if (m_form == Form::Database) {
            const bool on = m_model->isChosen(r.location);
            r.button->setSelected(on);
            r.radio->setOn(on);
            Theme::setTextColor(r.name, on ? Theme::white() : CMColor::zinc300());
        }
        if (r.busy)
            r.busy->setVisible(m_model->busy == QStringLiteral("app:") + r.location.key());
    }
}
