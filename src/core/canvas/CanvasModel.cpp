/*
 * Keeps the state of a pannable, zoomable canvas of cards and stores its layout in QSettings under
 * keys made from the slug. Card positions are in canvas units, while the offset and the scale map
 * them to view points. Pan, pinch and drag gestures share one pattern: the first change records a
 * start value, later changes are computed from that start, and the end call clears it and saves.
 * Until the end call a gesture lives in memory only. Cards without a recorded position fall back
 * to a grid slot derived from their place in the caller's order.
 */
#include "core/canvas/CanvasModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSettings>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace {

bool finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

bool isNumberType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// The three numbers of the stored view. While the app runs the settings hold
// the list of numbers it wrote; read back from the settings file, which keeps
// no types, the same list comes as texts, each of which must be wholly a
// number.
std::optional<std::array<double, 3>> storedView(const QVariant& v)
{
    std::array<double, 3> out{};
    if (v.typeId() == QMetaType::QVariantList) {
        const QVariantList l = v.toList();
        if (l.size() != 3 || !std::all_of(l.begin(), l.end(), isNumberType))
            return std::nullopt;
        for (int i = 0; i < 3; ++i)
            out[i] = l.at(i).toDouble();
        return out;
    }
    if (v.typeId() == QMetaType::QStringList) {
        const QStringList l = v.toStringList();
        if (l.size() != 3)
            return std::nullopt;
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            out[i] = l.at(i).toDouble(&ok);
            if (!ok)
                return std::nullopt;
        }
        return out;
    }
    return std::nullopt;
}

} // namespace

CanvasModel::CanvasModel(QString slug) : m_slug(std::move(slug)) {}

// The slug keeps the layouts of different canvases apart: "demo" gives "canvas-demo-nodes" and
// "canvas-demo-view".
QString CanvasModel::nodesKey() const { return QStringLiteral("canvas-") + m_slug + QStringLiteral("-nodes"); }
QString CanvasModel::viewKey() const { return QStringLiteral("canvas-") + m_slug + QStringLiteral("-view"); }

// Three columns, filled row by row; index 4 is column 1 of row 1, so (380, 320). A negative index
// counts as 0.
QPointF CanvasModel::gridSlot(qsizetype index)
{
    const qsizetype i = std::max<qsizetype>(index, 0);
    return QPointF(double(i % 3) * 320.0 + 60.0, double(i / 3) * 230.0 + 90.0);
}

// The fallback slot is not recorded, so a card that was never placed shifts when the order
// changes. An id missing from the order gets the first slot.
QPointF CanvasModel::position(const QString& id, const QStringList& order) const
{
    const auto it = m_positions.constFind(id);
    if (it != m_positions.constEnd())
        return *it;
    const qsizetype i = order.indexOf(id);
    return gridSlot(i < 0 ? 0 : i);
}

// Inverse of toView(). With offset (100, 50) and scale 2, the view point (120, 90) is the canvas
// point (10, 20). The scale must not be zero.
QPointF CanvasModel::toCanvas(QPointF view) const
{
    return QPointF((view.x() - m_offset.x()) / m_scale, (view.y() - m_offset.y()) / m_scale);
}

QPointF CanvasModel::toView(QPointF canvas) const
{
    return QPointF(canvas.x() * m_scale + m_offset.x(), canvas.y() * m_scale + m_offset.y());
}

void CanvasModel::restore()
{
    QSettings settings;

    // Node positions: a JSON object of [x, y] arrays, stored as raw bytes.
    const QVariant nodes = settings.value(nodesKey());
    if (nodes.typeId() == QMetaType::QByteArray) {
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(nodes.toByteArray(), &err);
        if (err.error == QJsonParseError::NoError && doc.isObject()) {
            const QJsonObject o = doc.object();
            // Collected aside so that m_positions is replaced only when the whole object has
            // passed. A value that is not an array, or an element that is not a number, rejects
            // everything; an array of numbers with the wrong length only loses its own entry.
            QHash<QString, QPointF> out;
            bool ok = true;
            for (auto it = o.begin(); it != o.end() && ok; ++it) {
                if (!it.value().isArray()) {
                    ok = false;
                    break;
                }
                const QJsonArray a = it.value().toArray();
                for (const QJsonValue& e : a) {
                    if (!e.isDouble()) {
                        ok = false;
                        break;
                    }
                }
                if (!ok || a.size() != 2)
                    continue;
                const QPointF p(a.at(0).toDouble(), a.at(1).toDouble());
                if (finite(p)) // a position that cannot be drawn is dropped
                    out.insert(it.key(), p);
            }
            if (ok)
                m_positions = out;
        }
    }

    // Pan and zoom: three numbers. A zoom that is not a positive finite
    // number would be divided by; such a view is ignored as a whole.
    if (const auto v = storedView(settings.value(viewKey()))) {
        const auto [w, h, s] = *v;
        if (std::isfinite(w) && std::isfinite(h) && std::isfinite(s) && s > 0) {
            m_offset = QPointF(w, h);
            m_scale = s;
        }
    }
}

void CanvasModel::savePositions() const
{
    QJsonObject o;
    for (auto it = m_positions.constBegin(); it != m_positions.constEnd(); ++it) {
        if (!finite(*it))
            return; // JSON cannot carry it: write nothing
        o.insert(it.key(), QJsonArray{it->x(), it->y()});
    }
    QSettings().setValue(nodesKey(), QJsonDocument(o).toJson(QJsonDocument::Compact));
}

void CanvasModel::saveView() const
{
    QSettings().setValue(viewKey(), QVariantList{m_offset.x(), m_offset.y(), m_scale});
}

// Removing the stored positions sends the cards back to their grid slots after a restart as well,
// whereas the default view is written out like any other.
void CanvasModel::resetLayout()
{
    m_positions.clear();
    m_offset = QPointF(0, 0);
    m_scale = 1.0;
    QSettings().remove(nodesKey());
    saveView();
}

void CanvasModel::zoomIn()
{
    m_scale = std::min(m_scale + ZoomStep, MaxScale);
    saveView();
}

void CanvasModel::zoomOut()
{
    m_scale = std::max(m_scale - ZoomStep, MinScale);
    saveView();
}

// Converting a double outside int's range is undefined behaviour in C++, so NaN becomes 0 and
// values beyond the limits are pinned before the cast.
int CanvasModel::truncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Cuts the fraction instead of rounding: a scale of 1.259 reads as 125.
int CanvasModel::zoomPercent() const { return truncToInt(m_scale * 100); }

QString CanvasModel::zoomLabel() const { return QString::asprintf("%d%%", zoomPercent()); }

// The magnification is relative to the start of the pinch, so it multiplies the recorded scale;
// multiplying m_scale would compound it with each event.
void CanvasModel::pinchChanged(double magnification)
{
    if (!m_zoomStart)
        m_zoomStart = m_scale;
    // With the arguments in this order a NaN passes through both std::max and std::min, and the
    // finite check below then drops it.
    const double next = std::min(std::max(*m_zoomStart * magnification, MinScale), MaxScale);
    if (std::isfinite(next) && next > 0)
        m_scale = next;
}

void CanvasModel::pinchEnded()
{
    if (!m_zoomStart)
        return;
    m_zoomStart.reset();
    saveView();
}

// The offset is in view units, so the translation is added without dividing by the scale, unlike
// in dragChanged().
void CanvasModel::panChanged(QPointF translation)
{
    if (!m_panStart)
        m_panStart = m_offset;
    const QPointF next = *m_panStart + translation;
    if (finite(next))
        m_offset = next;
}

void CanvasModel::panEnded()
{
    if (!m_panStart)
        return;
    m_panStart.reset();
    saveView();
}

// The translation is the total since the drag began, in view units; at scale 2, moving 100 points
// shifts the card by 50 canvas units.
void CanvasModel::dragChanged(const QString& id, QPointF translation, const QStringList& order)
{
    // A different id starts a new drag even if the last one was not ended. Starting from
    // position() lets a card without a recorded place move off its grid slot without a jump.
    if (!m_dragging || m_dragging->id != id)
        m_dragging = Drag{id, position(id, order)};
    const QPointF next(m_dragging->start.x() + translation.x() / m_scale,
                       m_dragging->start.y() + translation.y() / m_scale);
    if (finite(next))
        m_positions.insert(id, next);
}

void CanvasModel::dragEnded()
{
    if (!m_dragging)
        return;
    m_dragging.reset();
    savePositions();
}

std::optional<QString> CanvasModel::draggingId() const
{
    if (!m_dragging)
        return std::nullopt;
    return m_dragging->id;
}

void CanvasModel::tapCard(const QString& id)
{
    m_selected = id;
    m_menu.reset();
}

// Unlike tapCard(), leaves an open menu as it is.
void CanvasModel::openCard(const QString& id) { m_selected = id; }

void CanvasModel::tapBackground()
{
    m_selected.reset();
    m_menu.reset();
}

void CanvasModel::rightClick(QPointF viewPoint)
{
    // Keeps the click in both systems: the canvas point is fixed here, so later panning or zooming
    // does not alter it.
    m_menu = Menu{viewPoint, toCanvas(viewPoint)};
    m_selected.reset();
}

void CanvasModel::closeDrawer() { m_selected.reset(); }

void CanvasModel::closeMenu() { m_menu.reset(); }

void CanvasModel::placeCreated(const QString& id, QPointF at, bool closesMenu)
{
    // A point that is not finite is not recorded, which leaves the card's earlier position or its
    // grid slot in force.
    if (finite(at))
        m_positions.insert(id, at);
    savePositions();
    if (closesMenu)
        m_menu.reset();
}

// Pulls the menu left or up when it would cross the right or bottom edge: in a view 200 wider than
// MenuAreaWidth, a click at x 350 gives 200. The inner maximum keeps the limit at 0 when the view
// is smaller than the menu area.
QPointF CanvasModel::menuOrigin(QSizeF size, QPointF p)
{
    return QPointF(std::min(std::max(size.width() - MenuAreaWidth, 0.0), p.x()),
                   std::min(std::max(size.height() - MenuAreaHeight, 0.0), p.y()));
}
