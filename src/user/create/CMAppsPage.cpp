/*
 * Shows the model's templates as a scrolling list of painted rows, or a spinner or a "Nothing
 * available yet." line in its place. refresh() copies the templates into TemplateList when the
 * model's revision has moved, then picks which of the three is visible. TemplateList tells its
 * base class how many rows there are, how high each is and how to paint it, and hands an activated
 * row's template back to the model. Measuring and painting share the same fonts, textWidth() and
 * descriptionHeight(), and have to stay in step or texts would be cut off or leave gaps.
 */
#include "user/create/CMAppsPage.h"
#include "kit/ShownText.h"

#include "core/create/CreateMenuModel.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/PaintedRows.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "user/create/CMColor.h"
#include "user/create/CMHeader.h"
#include "user/create/CMRowList.h"
#include "user/create/CMScroll.h"
#include "user/create/CMSpinnerRow.h"
#include "user/create/CMSymbol.h"
#include "user/create/CMTemplateIcon.h"
#include "user/create/CMText.h"

#include <QHash>
#include "kit/controls/Label.h"
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The templates, one painted row each: the template's symbol on a faint
// 32 px plate, its name with its category beside it, its description
// wrapped below, and a chevron.
class TemplateList : public CMRowList {
public:
    TemplateList(CreateMenuModel* model, QWidget* parent) : CMRowList(10, 2, parent), m_model(model)
    {
        ShownText::setAccessibleName(this, QStringLiteral("Apps"));
    }

    void setRows(QList<CMTemplate> rows)
    {
        m_rows = std::move(rows);
        // Drops the heights kept for the old texts, so the cache does not grow with each new set
        // of templates.
        m_heights.clear();
        reset();
    }

protected:
    static QFont nameFont() { return PGFont::system(13, QFont::DemiBold); }
    static QFont categoryFont()
    {
        QFont f = PGFont::system(9);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        return f;
    }
    static QFont descriptionFont() { return PGFont::system(11); }
    static int chevronPx() { return PGFont::symbolPx(10); }
    // The width of the texts' column in a row `width` wide: 10 of margin,
    // the plate and 10, then 10, 4 and 10 and the chevron and 10 of margin.
    static int textWidth(int width) { return std::max(1, width - 10 - 32 - 10 - 24 - chevronPx() - 10); }
    static bool hasDescription(const CMTemplate& t) { return t.description && !t.description->isEmpty(); }

    // The wrapped description's height at the texts' width, kept per text and
    // width (rows of the same description measure once).
    int descriptionHeight(const QString& text, int width) const
    {
        // One width is kept at a time: a resize empties the cache, and the starting width of -1
        // matches no real row.
        if (width != m_heightsWidth) {
            m_heights.clear();
            m_heightsWidth = width;
        }
        auto it = m_heights.constFind(text);
        if (it != m_heights.constEnd())
            return *it;
        const QFontMetrics fm(descriptionFont());
        // The box is about a million pixels tall, so only the width limits the text and the result
        // is its full wrapped height.
        const int h = ShownText::wrappedRect(fm, QRect(0, 0, textWidth(width), 1 << 20),
                                             Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text)
                          .height();
        m_heights.insert(text, h);
        return h;
    }

    int count() const override { return int(m_rows.size()); }
    int bodyHeight(int row, int width) const override
    {
        const CMTemplate& t = m_rows.at(row);
        // Measured once for all rows, since the name's font is fixed; -1 means not measured yet.
        if (m_nameHeight < 0)
            m_nameHeight = PaintedRows::labelHeight(nameFont());
        int texts = m_nameHeight;
        if (hasDescription(t))
            texts += 2 + descriptionHeight(*t.description, width);
        // The plate starts 2 px below the top margin, hence 2 + 32. A row whose texts need 34 px
        // or less is 54 high; texts of 50 px make it 70.
        return 10 + std::max(2 + 32, texts) + 10;
    }
    QString rowName(int row) const override { return m_rows.at(row).name; }
    // What the row paints under and beside its name: the category, then
    // the description.
    QString rowDescription(int row) const override
    {
        const auto& t = m_rows.at(row);
        QStringList out;
        if (t.category)
            out << t.category->toUpper();
        if (t.description)
            out << *t.description;
        return out.join(QStringLiteral(", "));
    }
    void paintBody(QPainter& p, int row, const QRect& body) override
    {
        const CMTemplate& t = m_rows.at(row);
        const QRect in = body.adjusted(10, 10, -10, -10);
        const qreal dpr = devicePixelRatioF();
        const QRect plate(in.left(), in.top() + 2, 32, 32);
        Theme::drawRounded(p, QRectF(plate), 8, Theme::alpha(Theme::white(), 0.04), Theme::alpha(Theme::white(), 0.06));
        const int sym = PGFont::symbolPx(14);
        // center() of an even-sized QRect rounds down, so 1 is added back. With the plate at x =
        // 10 the centre is 25, and a 14 px symbol starts at 19, leaving 9 px on both sides.
        p.drawPixmap(QRect(plate.center().x() - sym / 2 + 1, plate.center().y() - sym / 2 + 1, sym, sym),
                     Icons::pixmap(CMTemplateIcon::symbol(t), CMColor::zinc300(), sym, dpr));
        const int chev = chevronPx();
        // right() is the last pixel inside the rectangle, so right() + 1 is the edge the chevron
        // ends at.
        p.drawPixmap(QRect(in.right() + 1 - chev, in.center().y() - chev / 2 + 1, chev, chev),
                     Icons::pixmap(QStringLiteral("chevron.right"), CMColor::zinc700(), chev, dpr));
        const int x = plate.right() + 1 + 10;
        const int w = textWidth(body.width());
        const int nameH = PaintedRows::labelHeight(nameFont());
        p.setFont(nameFont());
        p.setPen(CMColor::zinc200());
        int catX = x;
        if (t.category) {
            // The name keeps what room the category leaves it.
            const QFontMetrics cfm(categoryFont());
            const QString cat = ShownText::slice(t.category->toUpper());
            // The cap of half the width limits only what is taken from the name. With w = 200 and
            // a category 150 wide, the name may use 200 - 100 - 8 = 92; if the name is just 40
            // wide, the category starts at 48 and its 152 px of room show it whole.
            const int catW = std::min(w / 2, cfm.horizontalAdvance(cat));
            const QString name = ShownText::elided(p.fontMetrics(), t.name, Qt::ElideRight, std::max(0, w - catW - 8));
            p.drawText(QRect(x, in.top(), w, nameH), Qt::AlignVCenter | Qt::AlignLeft, name);
            // Has to come before the font changes: the painter's metrics must still be those of
            // the name, and the width is that of the elided name actually drawn.
            catX = x + p.fontMetrics().horizontalAdvance(name) + 8;
            p.setFont(categoryFont());
            p.setPen(CMColor::zinc600());
            p.drawText(QRect(catX, in.top(), std::max(0, x + w - catX), nameH), Qt::AlignVCenter | Qt::AlignLeft,
                       cfm.elidedText(cat, Qt::ElideRight, std::max(0, x + w - catX)));
        } else {
            p.drawText(QRect(x, in.top(), w, nameH), Qt::AlignVCenter | Qt::AlignLeft,
                       ShownText::elided(p.fontMetrics(), t.name, Qt::ElideRight, w));
        }
        if (hasDescription(t)) {
            p.setFont(descriptionFont());
            p.setPen(CMColor::zinc500());
            const QRect box(x, in.top() + nameH + 2, w, descriptionHeight(*t.description, body.width()));
            // Keeps the text within the height the row was measured for. The clip stays on the
            // painter, so anything drawn later in this method would be cut to this box too.
            p.setClipRect(box, Qt::IntersectClip);
            p.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, ShownText::lines(*t.description, 16));
        }
    }
    void activate(int row) override { m_model->chooseTemplate(m_rows.at(row)); }

private:
    CreateMenuModel* m_model;
    QList<CMTemplate> m_rows;
    mutable QHash<QString, int> m_heights;
    mutable int m_heightsWidth = -1;
    mutable int m_nameHeight = -1;
};

} // namespace

CMAppsPage::CMAppsPage(CreateMenuModel* model, QWidget* parent) : CMPage(model, parent)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new CMHeader(QStringLiteral("Apps"), [this] { m_model->back(); },
                                new CMSymbol(QStringLiteral("shippingbox"), CMColor::violet(), 13), this));
    auto* content = new QWidget;
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(8, 8, 8, 8);
    m_list->setSpacing(2);
    // Spinner, empty line and rows share one layout; refresh() shows one of them at a time.
    m_spinner = new CMSpinnerRow(content);
    m_list->addWidget(m_spinner);
    m_nothing = CMText::label(QStringLiteral("Nothing available yet."), 12, CMColor::zinc600(), content);
    m_nothing->setAlignment(Qt::AlignCenter);
    m_nothing->setContentsMargins(0, 24, 0, 24);
    m_list->addWidget(m_nothing);
    auto* rows = new TemplateList(model, content);
    // The scroll area's 288 less the 8 px margins above and below the content, which leaves 272
    // for the rows.
    rows->setMaxVisibleHeight(288 - 16);
    m_rows = rows;
    m_list->addWidget(m_rows);
    m_scroll = new CMScroll(288, 0, content, this);
    col->addWidget(m_scroll);
    // Comes last because refresh() touches the spinner, the empty line, the rows and the scroll
    // area.
    refresh();
}

void CMAppsPage::refresh()
{
    // The rows are replaced only when the revision differs, so a refresh for some other change
    // does not reset the list. m_revision starts at the largest quint64, which makes the first
    // call load the rows.
    if (m_revision != m_model->templatesRevision) {
        m_revision = m_model->templatesRevision;
        // The cast holds because the constructor puts nothing but a TemplateList in m_rows; the
        // header cannot name that type, which is local to this file.
        static_cast<TemplateList*>(m_rows)->setRows(m_model->templates);
    }
    const bool loading = m_model->templatesLoading;
    m_spinner->setVisible(loading);
    // Loading wins over both other states, so the list is hidden during a reload even if templates
    // are already there.
    m_nothing->setVisible(!loading && m_model->templates.isEmpty());
    m_rows->setVisible(!loading && !m_model->templates.isEmpty());
    m_scroll->remeasure();
}

bool CMAppsPage::spinnerShown() const { return !m_spinner->isHidden(); }
bool CMAppsPage::nothingShown() const { return !m_nothing->isHidden(); }
