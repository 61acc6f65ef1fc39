#include "kit/frames/CellGroup.h"

#include "kit/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

namespace {
// The hairline edge, drawn over the cells so the rounded corners show it.
class Edge : public QWidget {
public:
    Edge(qreal radius, QWidget* parent) : QWidget(parent), m_radius(radius)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Theme::drawRounded(p, QRectF(rect()), m_radius, QColor(), Theme::border());
    }

private:
    qreal m_radius;
};
} // namespace

CellGroup::CellGroup(qreal radius, QWidget* parent) : QWidget(parent), m_edge(new Edge(radius, this)), m_radius(radius)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(1, 1, 1, 1);
    box->setSpacing(0);
}

void CellGroup::setContent(QWidget* content)
{
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    layout()->addWidget(content);
    m_edge->raise();
}

void CellGroup::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_edge->setGeometry(rect());
    m_edge->raise();
    // Round the corners of the cells too, so their surface never covers the edge.
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(-0.5, -0.5, 0.5, 0.5), m_radius + 0.5, m_radius + 0.5);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void CellGroup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawRounded(p, QRectF(rect()), m_radius, Theme::border(), Theme::border());
}
