/*
 * Builds the resources panel of one project out of child widgets, once, in the constructor. The
 * resources are first filtered by the pane's type, then cut to the visible ones, and each becomes
 * a row followed by its preview rows and a rule. The row builders also record what they made, as
 * ids, a preview count and properties on the widgets, and the status lookups read those properties
 * back. The fold button changes nothing here itself: it hands the project id to the pane, which
 * holds the unfolded state.
 */
#include "user/monitoring/MonitoringResources.h"

#include "core/PGMon.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/feedback/PlainTip.h"
#include "kit/frames/PGRule.h"
#include "kit/frames/PGTH.h"
#include "user/monitoring/MonitoringMath.h"
#include "user/monitoring/MonitoringRowButton.h"
#include "user/monitoring/MonitoringView.h"
#include "user/monitoring/PGMonColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Width of the numeric columns; the heads and the cells both take it, so they line up.
constexpr int Figure = 90;

class Dot : public QWidget {
public:
    Dot(int size, const QColor& c, QWidget* parent) : QWidget(parent), m_color(c) { setFixedSize(size, size); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_color;
};

// The type tag: small monospaced capitals, outlined or on a tint.
class Tag : public QWidget {
public:
    // Callers pass QColor() for the part they leave out: resource tags have no fill, preview tags
    // no stroke.
    Tag(const QString& text, const QColor& color, const QColor& fill, const QColor& stroke, QWidget* parent)
        : QWidget(parent), m_text(text), m_color(color), m_fill(fill), m_stroke(stroke)
    {
        setFont(PGFont::mono(9, QFont::DemiBold));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAccessibleName(text);
    }
    QSize sizeHint() const override
    {
        // Five pixels on either side of the text and one above and below; the fixed size policy
        // keeps a layout from stretching the tag beyond this.
        const QFontMetrics fm(font());
        return {fm.horizontalAdvance(m_text) + 10, fm.height() + 2};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Theme::drawRounded(p, QRectF(rect()), 3, m_fill, m_stroke);
        p.setPen(m_color);
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    QColor m_color, m_fill, m_stroke;
};

// A cell of fixed width holding one widget at its leading edge.
QWidget* typeCell(QWidget* tag, QWidget* parent)
{
    auto* cell = new QWidget(parent);
    cell->setFixedWidth(56);
    auto* box = new QHBoxLayout(cell);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(tag);
    box->addStretch(1);
    tag->setParent(cell);
    return cell;
}

// A right-aligned number cell. Its fixed width keeps the digits under their head whatever the
// length of the name.
QLabel* figure(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* l = Label::plain(text, font, color, parent);
    l->setFixedWidth(Figure);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// A missing figure counts as 0, so the cell is formatted like the others instead of being skipped.
QString usage(const std::optional<double>& v) { return PGMon::fmt(v.value_or(0), 3); }

} // namespace

// Reads the pane's filter and unfolded set once; later changes to them don't reach an existing
// panel, which has to be built again. No reference to the project is kept.
MonitoringResources::MonitoringResources(MonitoringView* pane, const PGMonitor::Project& project, QWidget* parent)
    : QWidget(parent), m_pane(pane)
{
    setObjectName(QStringLiteral("resourcePanel"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(15, 1, 15, 13); // 14 outside the frame, 1 for its edge
    col->setSpacing(0);

    // The heads use the rows' side margins of 12, gap of 8 and widths of 56, 90 and 70. Changing
    // one side alone moves the columns apart.
    auto* heads = new QHBoxLayout;
    heads->setContentsMargins(12, 7, 12, 7);
    heads->setSpacing(8);
    heads->addWidget(new PGTH(QStringLiteral("Resource"), std::nullopt, false, this));
    heads->addWidget(new PGTH(QStringLiteral("Type"), 56, false, this));
    heads->addWidget(new PGTH(QStringLiteral("vCPU-min"), Figure, true, this));
    heads->addWidget(new PGTH(QStringLiteral("GB-min"), Figure, true, this));
    heads->addWidget(new PGTH(QStringLiteral("Disk GB-min"), Figure, true, this));
    heads->addWidget(new PGTH(QStringLiteral("Cost"), Figure, true, this));
    heads->addWidget(new PGTH(QStringLiteral("Status"), 70, true, this));
    col->addLayout(heads);
    col->addWidget(new PGRule(this));

    const QList<PGMonitor::Resource> filtered = MonitoringMath::resources(project, pane->typeFilter());
    const bool all = pane->showAll().contains(project.projectId);
    // The filter comes before the cut: with 9 matching resources and the list folded, 8 are shown,
    // while the label below still counts all 9.
    const QList<PGMonitor::Resource> shown = MonitoringMath::visible(filtered, all);
    if (shown.isEmpty()) {
        m_emptyText = MonitoringMath::emptyText(pane->typeFilter());
        auto* none = Label::plain(m_emptyText, PGFont::system(12), Theme::faint(), this);
        none->setContentsMargins(12, 12, 12, 12);
        col->addWidget(none);
    }
    // The rule follows the previews, so a resource with two previews gives row, preview, preview,
    // rule and reads as one group.
    for (const PGMonitor::Resource& r : shown) {
        col->addWidget(resourceRow(r));
        for (const PGMonitor::Preview& p : r.previews.value_or(QList<PGMonitor::Preview>()))
            col->addWidget(previewRow(p));
        col->addWidget(new PGRule(this));
    }
    if (const std::optional<QString> label = MonitoringMath::showAllLabel(filtered.size(), all)) {
        auto* body = new QHBoxLayout;
        body->setContentsMargins(12, 8, 12, 8);
        body->addWidget(Label::plain(*label, PGFont::system(11), Theme::muted(), this));
        body->addStretch(1);
        m_showAll = new MonitoringRowButton(body, this);
        m_showAll->setObjectName(QStringLiteral("showAllResources"));
        m_showAll->setText(*label);
        // The click comes after the constructor has returned, so the lambda keeps its own copy of
        // the id rather than the project reference.
        const QString id = project.projectId;
        connect(m_showAll, &QAbstractButton::clicked, this, [this, id] { m_pane->toggleShowAll(id); });
        col->addWidget(m_showAll);
    }
}

// Builds one row and appends its id to m_ids, so the order of the calls is the order resourceIds()
// reports. The object names and properties set here are what statusText() and statusTip() search
// for.
QWidget* MonitoringResources::resourceRow(const PGMonitor::Resource& r)
{
    const bool deleted = r.isDeleted();
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("resourceRow"));
    row->setProperty("resourceId", r.id);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 6, 12, 6);
    line->setSpacing(8);

    auto* nameCell = new QHBoxLayout;
    nameCell->setSpacing(7);
    // Deleted wins over the type: a deleted DB gets the bad colour, a live one blue, and anything
    // else that is live, a missing type included, the brand colour.
    const QColor dot = deleted ? Theme::bad() : r.type == QLatin1String("DB") ? PGMon::blue() : Theme::brand();
    nameCell->addWidget(new Dot(6, dot, row));
    QFont nameFont = PGFont::system(12);
    nameFont.setStrikeOut(deleted);
    auto* name = Label::plain(r.name.value_or(QString()), nameFont, deleted ? Theme::muted() : Theme::text(), row);
    // Ignoring the width hint lets a long name shrink to the space left over instead of pushing
    // the fixed columns out.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nameCell->addWidget(name, 1);
    line->addLayout(nameCell, 1);

    line->addWidget(typeCell(new Tag(r.type.value_or(QString()), Theme::muted(), QColor(), Theme::border(), nullptr), row));
    const QFont mono = PGFont::mono(11);
    const QColor usageColor = deleted ? Theme::muted() : Theme::alpha(Theme::text(), 0.85);
    line->addWidget(figure(usage(r.cpuMin), mono, usageColor, row));
    line->addWidget(figure(usage(r.memGBMin), mono, usageColor, row));
    line->addWidget(figure(usage(r.diskGBMin), mono, usageColor, row));
    line->addWidget(figure(PGMon::usdFine(r.cost), mono, deleted ? Theme::muted() : Theme::text(), row));

    auto* status = new QWidget(row);
    status->setObjectName(QStringLiteral("resourceStatus"));
    status->setFixedWidth(70);
    auto* s = new QHBoxLayout(status);
    s->setContentsMargins(0, 0, 0, 0);
    s->setSpacing(4);
    s->addStretch(1);
    if (deleted) {
        auto* text = Label::plain(QStringLiteral("Deleted"), PGFont::system(11), Theme::bad(), status);
        const QString tip = MonitoringMath::deletedTip(r);
        text->setToolTip(plainTip(tip));
        s->addWidget(text);
        status->setProperty("statusText", text->text());
        status->setProperty("statusTip", tip);
    } else {
        s->addWidget(new Dot(5, Theme::brand(), status), 0, Qt::AlignVCenter);
        s->addWidget(Label::plain(QStringLiteral("Active"), PGFont::system(11), Theme::muted(), status));
        status->setProperty("statusText", QStringLiteral("Active"));
        status->setProperty("statusTip", QString());
    }
    line->addWidget(status);
    m_ids.append(r.id);
    return row;
}

// Counts itself in m_previewRows but adds nothing to m_ids; its own object name keeps the status
// lookups from finding it.
QWidget* MonitoringResources::previewRow(const PGMonitor::Preview& p)
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("previewRow"));
    Theme::setBackground(row, Theme::alpha(Theme::brand(), 0.03));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 5, 12, 5);
    line->setSpacing(8);

    auto* nameCell = new QHBoxLayout;
    nameCell->setSpacing(6);
    // Indents the preview under its resource by taking room from the name cell, so the columns to
    // the right stay aligned.
    nameCell->addSpacing(14);
    auto* icon = new QLabel(row);
    icon->setPixmap(Icons::pixmap(QStringLiteral("arrow.triangle.pull"), Theme::brand(), 10, devicePixelRatioF()));
    nameCell->addWidget(icon);
    auto* label = Label::plain(p.label.value_or(QString()), PGFont::system(11), Theme::alpha(Theme::text(), 0.8), row);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nameCell->addWidget(label, 1);
    line->addLayout(nameCell, 1);

    line->addWidget(typeCell(new Tag(QStringLiteral("PR"), Theme::brand(), Theme::alpha(Theme::brand(), 0.1), QColor(), nullptr), row));
    const QFont mono = PGFont::mono(10.5);
    line->addWidget(figure(usage(p.cpuMin), mono, Theme::muted(), row));
    line->addWidget(figure(usage(p.memGBMin), mono, Theme::muted(), row));
    line->addWidget(figure(usage(p.diskGBMin), mono, Theme::muted(), row));
    line->addWidget(figure(PGMon::usdFine(p.cost), mono, Theme::alpha(Theme::text(), 0.85), row));
    auto* status = Label::plain(QStringLiteral("Preview"), PGFont::system(11), Theme::brand(), row);
    status->setFixedWidth(70);
    status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(status);
    ++m_previewRows;
    return row;
}

// Walks the built rows rather than the records, and gives an empty string when no shown row has
// the id, as with one beyond the fold.
QString MonitoringResources::statusText(const QString& id) const
{
    for (QWidget* row : findChildren<QWidget*>(QStringLiteral("resourceRow")))
        if (row->property("resourceId").toString() == id)
            return row->findChild<QWidget*>(QStringLiteral("resourceStatus"))->property("statusText").toString();
    return {};
}

QString MonitoringResources::statusTip(const QString& id) const
{
    for (QWidget* row : findChildren<QWidget*>(QStringLiteral("resourceRow")))
        if (row->property("resourceId").toString() == id)
            return row->findChild<QWidget*>(QStringLiteral("resourceStatus"))->property("statusTip").toString();
    return {};
}

// The frame is inset by 14 at the sides and 12 at the bottom: a panel of 600 by 200 draws it 572
// by 188. The layout's margins are one pixel larger, so the contents stay inside the edge.
void MonitoringResources::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawRounded(p, QRectF(rect()).adjusted(14, 0, -14, -12), 8, Theme::surface(), Theme::border());
}
