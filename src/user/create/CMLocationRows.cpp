/*
 * Shows the model's locations in one painted list and hands a click back to the model as the
 * action of the current form. refresh() copies the locations when their revision has changed,
 * picks between spinner and list, then has the list read the busy state again. The choice and the
 * running install aren't stored in the rows but asked of the model while painting. A new form
 * needs its own case in the sizes, the painting and activate().
 */
#include "user/create/CMLocationRows.h"
#include "kit/ShownText.h"

#include "core/create/CreateMenuModel.h"
#include "kit/FlagMark.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/PaintedRows.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/feedback/PGBusy.h"
#include "user/create/CMColor.h"
#include "user/create/CMLocationBadge.h"
#include "user/create/CMRadio.h"
#include "user/create/CMRowList.h"
#include "user/create/CMSpinnerRow.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// The locations, one painted row each: in the database form a radio mark,
// then the location's flag and its name; a mini spinner in the marketplace
// form while the app installs there; a chevron in the region form.
class LocationList : public CMRowList {
public:
    LocationList(CreateMenuModel* model, CMLocationRows::Form form, QWidget* parent)
        : CMRowList(form == CMLocationRows::Form::Region ? 8 : 10,
                    form == CMLocationRows::Form::Database      ? 4
                    : form == CMLocationRows::Form::Marketplace ? 2
                                                                : 1,
                    parent),
          m_model(model), m_form(form)
    {
        setRadio(form == CMLocationRows::Form::Database);
        ShownText::setAccessibleName(this, QStringLiteral("Locations"));
    }

    void setRows(QList<CMLocation> rows)
    {
        // count() reads m_rows, so the new rows must be in place before reset().
        m_rows = std::move(rows);
        reset();
    }

    // Brings the rows' states (chosen, installing, off) up to date.
    void sync()
    {
        const QString busy = m_model->busy.value_or(QString());
        // An install is marked in the model as "app:" followed by the location's key; here the
        // prefix is enough, as the spinner runs whichever row shows it.
        const bool installing = m_form == CMLocationRows::Form::Marketplace && busy.startsWith(QStringLiteral("app:"));
        setSpinning(installing);
        // Anything the model is busy with turns the rows off, not just an install started here.
        setRowsEnabled(!m_model->busy.has_value());
        viewport()->update();
        partsChanged();
    }

protected:
    bool region() const { return m_form == CMLocationRows::Form::Region; }
    int badgeHeight() const { return region() ? 14 : 12; }
    int badgeWidth() const { return region() ? 20 : 16; }
    QMargins margins() const { return region() ? QMargins(10, 8, 10, 8) : QMargins(10, 10, 10, 10); }

    int count() const override { return int(m_rows.size()); }

    // Every row is as high: worked out once, not per row.
    int bodyHeight(int, int) const override
    {
        // The height depends on the form and the fonts but not on the row, so the first result is
        // kept. With a label 16 px high, a database row is 10 + 16 + 10 = 36 and a region row 8 +
        // 16 + 8 = 32.
        if (m_height < 0) {
            const QMargins m = margins();
            const int line = PaintedRows::labelHeight(PGFont::system(13, QFont::Medium));
            // The radio mark is 16 px and taller than the 12 px badge beside it, so it sets the
            // minimum in the database form.
            const int marks = m_form == CMLocationRows::Form::Database ? 16 : badgeHeight();
            m_height = m.top() + std::max(line, marks) + m.bottom();
        }
        return m_height;
    }

    QString rowName(int row) const override { return m_rows.at(row).name; }

    QString rowDescription(int row) const override
    {
        const auto& code = m_rows.at(row).countryCode;
        if (code && *code == QLatin1String("own"))
            return *code;
        return FlagMark::letters(CMLocationBadge::flag(code));
    }

    bool rowSelected(int row) const override
    {
        // In the other two forms a click acts at once and nothing stays chosen, so no row counts
        // as selected.
        return m_form == CMLocationRows::Form::Database && m_model->isChosen(m_rows.at(row));
    }

    void paintBody(QPainter& p, int row, const QRect& body) override
    {
        const CMLocation& loc = m_rows.at(row);
        const QRect in = body.marginsRemoved(margins());
        // center() rounds down for an even height: a row from y 10 to 25 gives 17. The + 1 in the
        // offsets below makes up for it, so a 16 px mark starts at 17 - 8 + 1 = 10.
        const int mid = in.center().y();
        int x = in.left();
        const bool on = rowSelected(row);
        if (m_form == CMLocationRows::Form::Database) {
            CMRadio::paint(p, QPointF(x, mid - 8 + 1), on);
            // The radio mark's 16 px and a gap of 10; the other forms start with the badge at the
            // left margin.
            x += 16 + 10;
        }
        const QSize badge = CMLocationBadge::sizeFor(loc.countryCode, badgeWidth(), badgeHeight());
        CMLocationBadge::paint(p, QRect(QPoint(x, mid - badge.height() / 2 + 1), badge), loc.countryCode,
                               badgeHeight(), devicePixelRatioF());
        x += badge.width() + 10;
        // QRect::right() is the last pixel inside, so + 1 gives the edge itself. From here `right`
        // moves left past each mark, and the name gets what remains between x and right.
        int right = in.right() + 1;
        if (region()) {
            const int px = PGFont::symbolPx(10);
            right -= px;
            p.drawPixmap(QRect(right, mid - px / 2 + 1, px, px),
                         Icons::pixmap(QStringLiteral("chevron.right"), CMColor::zinc700(), px, devicePixelRatioF()));
            right -= 10;
        }
        // An empty `busy` equals no string, so the spinner appears just in the row whose key
        // follows "app:".
        if (m_form == CMLocationRows::Form::Marketplace && m_model->busy == QStringLiteral("app:") + loc.key()) {
            right -= PGBusy::side;
            paintSpinner(p, QRect(right, mid - PGBusy::side / 2 + 1, PGBusy::side, PGBusy::side), Theme::muted());
            right -= 10;
        }
        const QFont font = PGFont::system(13, QFont::Medium);
        p.setFont(font);
        p.setPen(on ? Theme::white() : CMColor::zinc300());
        // In a very narrow list the marks can use up more than the width, hence the floor of 0.
        const QRect text(x, in.top(), std::max(0, right - x), in.height());
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   ShownText::elided(p.fontMetrics(), loc.name, Qt::ElideRight, text.width()));
    }

    void activate(int row) override
    {
        // A copy, so the location stays valid even if m_rows is replaced while the model acts on
        // it.
        const CMLocation loc = m_rows.at(row);
        switch (m_form) {
        case CMLocationRows::Form::Database:
            m_model->chooseLocation(loc);
            break;
        case CMLocationRows::Form::Marketplace:
            m_model->install(loc);
            break;
        case CMLocationRows::Form::Region:
            m_model->createService(loc);
            break;
        }
    }

private:
    CreateMenuModel* m_model;
    CMLocationRows::Form m_form;
    QList<CMLocation> m_rows;
    // -1 means not worked out yet; mutable because bodyHeight() is const.
    mutable int m_height = -1;
};

} // namespace

CMLocationRows::CMLocationRows(CreateMenuModel* model, Form form, int maxHeight, QWidget* parent)
    : QWidget(parent), m_model(model), m_form(form)
{
    m_box = new QVBoxLayout(this);
    const int pad = form == Form::Region ? 6 : 8;
    m_box->setContentsMargins(pad, pad, pad, pad);
    m_box->setSpacing(0);
    m_spinner = new CMSpinnerRow(this);
    m_box->addWidget(m_spinner);
    auto* list = new LocationList(model, form, this);
    // `maxHeight` covers the whole widget, so the padding above and below comes off: in the
    // database form 300 leaves 284 for the list.
    list->setMaxVisibleHeight(std::max(0, maxHeight - 2 * pad));
    m_list = list;
    m_box->addWidget(m_list);
    // Comes last, as it uses both the spinner and the list.
    refresh();
}

CMRowList* CMLocationRows::view() const { return m_list; }

// isHidden() reports the widget's own flag, so the answer holds even while the page around it is
// not on screen.
bool CMLocationRows::spinnerShown() const { return !m_spinner->isHidden(); }
bool CMLocationRows::rowsShown() const { return !m_list->isHidden(); }

void CMLocationRows::refresh()
{
    // The cast holds because the constructor puts nothing but a LocationList into m_list.
    auto* list = static_cast<LocationList*>(m_list);
    // The rows are replaced only after a new revision, so a refresh for a changed choice or busy
    // state leaves them alone. The initial value, the largest quint64, makes the first refresh
    // copy them.
    if (m_revision != m_model->locationsRevision) {
        m_revision = m_model->locationsRevision;
        list->setRows(m_model->locations);
    }
    // Region page: the spinner replaces the list while loading; the other
    // pages keep an old list while a new one loads.
    const bool spinner = m_form == Form::Region ? m_model->locationsLoading
                                                : m_model->locationsLoading && m_model->locations.isEmpty();
    m_spinner->setVisible(spinner);
    // Spinner and list are never shown together; when nothing loads and there are no locations,
    // both are hidden.
    m_list->setVisible(!spinner && !m_model->locations.isEmpty());
    // Needed on each refresh, since the choice and the busy state can change while the revision
    // stays the same.
    list->sync();
}
