#pragma once

// A paint device that keeps the texts drawn on it (each text item QPainter
// hands its engine) and draws nothing: what a delegate or a painted row
// really draws, whatever its model or widget holds.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QStringList>
#include <QTextItem>

#include <algorithm>

class DrawnText : public QPaintDevice {
public:
    explicit DrawnText(const QSize& size) : m_size(size) {}

    QPaintEngine* paintEngine() const override { return &m_engine; }
    // Every text item drawn, in order.
    const QStringList& texts() const { return m_engine.texts; }
    // The length of the longest of them.
    qsizetype longest() const
    {
        qsizetype n = 0;
        for (const QString& t : m_engine.texts)
            n = std::max(n, t.size());
        return n;
    }
    void clear() { m_engine.texts.clear(); }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return 1 << 24;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        Type type() const override { return QPaintEngine::User; }
        QStringList texts;
    };

    QSize m_size;
    mutable Engine m_engine;
};
