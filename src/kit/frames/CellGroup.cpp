#include "kit/frames/CellGroup.h"

#include "kit/Theme.h"

#include <QPainter>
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

CellGroup::CellGroup(qreal radius, QWidget* parent)
    : RoundedFrame(radius, Theme::border(), Theme::border(), parent), m_edge(new Edge(radius, this))
{
    setClipped(true, 0.5); // the edge is drawn over the cells: keep it whole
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
    RoundedFrame::resizeEvent(e); // rounds the cells' corners too, so they never cover the edge
    m_edge->setGeometry(rect());
    m_edge->raise();
}
