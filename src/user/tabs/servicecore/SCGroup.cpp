#include "user/tabs/servicecore/SCGroup.h"

#include "kit/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

namespace {
// The hairline edge, drawn over the cells so the rounded corners show it.
class Edge : public QWidget {
public:
    explicit Edge(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Theme::drawRounded(p, QRectF(rect()), 8, QColor(), Theme::border());
    }
};
} // namespace

SCGroup::SCGroup(QWidget* parent) : QWidget(parent), m_edge(new Edge(this))
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(1, 1, 1, 1);
    box->setSpacing(0);
}

void SCGroup::setContent(QWidget* content)
{
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    layout()->addWidget(content);
    m_edge->raise();
}

void SCGroup::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_edge->setGeometry(rect());
    m_edge->raise();
    // Round the corners of the cells too, so their surface never covers the edge.
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(-0.5, -0.5, 0.5, 0.5), 8.5, 8.5);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void SCGroup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawRounded(p, QRectF(rect()), 8, Theme::border(), Theme::border());
}
