#pragma once

#include "core/records/CanvasNode.h"
#include "core/records/ContainerStat.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPixmap>
#include <QRectF>
#include <QStaticText>
#include <QString>

#include <array>
#include <optional>

class QPainter;

// One node drawn on the canvas: icon tile, name, "CPU MAX" badge, subtitle,
// status grid, a strip with branch or database type, flag and status word,
// and the CPU and memory meters. Cards are painted (not widgets) so that a
// canvas of hundreds of nodes stays cheap: the text of a card is laid out
// once per content and reused on every frame.
class NodeCard {
public:
    static constexpr double Width = 280;
    static constexpr double Radius = 12;

    // The card's height (the same for every card).
    static double height();

    // --- what the card shows ---
    static QString subtitle(const CanvasNode& node);
    // Regional indicator symbols for a country code ("de" -> the German flag).
    static QString flag(const QString& code);
    static bool showsCpuMax(const CanvasNode& node);
    static QString stripSymbol(const CanvasNode& node); // "cylinder" or "arrow.triangle.branch"
    static QString stripText(const CanvasNode& node);   // branch / "main", dbType / "database"
    static QString statusText(const CanvasNode& node);  // status / "unknown"
    static std::optional<QString> status(const CanvasNode& node);
    static std::optional<QString> countryCode(const CanvasNode& node);

    // Everything the card shows besides its name, in reading order, for
    // assistive technology: "CPU MAX", subtitle, branch or type, country,
    // status, "CPU 12.5%", "MEM 64 MB".
    static QString description(const CanvasNode& node, const ContainerStat* stat);

    static QString cpuText(const ContainerStat* stat);    // "%.1f%%"
    static QString memoryText(const ContainerStat* stat); // byte count, zero bytes when unusable
    static double cpuFill(const ContainerStat* stat);     // percent, 0 when absent or not a number
    static double memoryFill(const ContainerStat* stat);
    // Width of a meter's coloured part for a fill value (percent) in `width`.
    static double meterWidth(double value, double width);

    // The nine cell opacities of the status grid, row by row.
    static std::array<double, 9> matrixOpacities(bool live, qint64 tick);
    // The grid's tick for a time: seconds since 2001-01-01 UTC × 6, truncated.
    static qint64 matrixTick(qint64 msSinceEpoch);
    // Where the status grid lies in the card (card coordinates).
    static QRectF matrixRect();

    // The laid-out text of one card, built once per content.
    struct Layout {
        QStaticText name, badge, subtitle, strip, bar, flag, status, cpuValue, memValue;
        QString flagFallback; // letters drawn when no font has the flag
        double nameWidth = 0, stripTextWidth = 0, statusWidth = 0;
        QColor statusColor;
        bool cpuMax = false, live = false, bad = false, hasFlag = false;
        QString icon, stripIcon;
        double cpuFill = 0, memFill = 0;
    };
    static Layout layout(const CanvasNode& node, const ContainerStat* stat);

    // Paints a card with its top-left corner at the painter's origin (card
    // coordinates, scaled by the painter). The shadow is painted first, below.
    static void paint(QPainter& p, const Layout& l, bool selected, bool hover, qint64 tick);
    // The card without its status grid (which lies clear of the rest): what
    // stays the same from one frame to the next.
    static void paintBody(QPainter& p, const Layout& l, bool selected, bool hover);
    static void paintShadow(QPainter& p, bool hover);
    // How far the shadow reaches around the card (card coordinates).
    static QMarginsF shadowMargins(bool hover);
    static void paintMatrix(QPainter& p, const QColor& color, bool live, qint64 tick);

    // The card's outline (hit area), in card coordinates.
    static bool contains(QPointF cardPoint);
};
