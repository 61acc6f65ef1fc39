/*
 * Draws a deployment's stages from left to right. The constructor has SCDeploymentsModel turn the
 * timings into stages, then builds a column for each one, a disc above two captions, and puts a
 * connector between neighbours. Discs and connectors take their done flag when built and keep it,
 * so other timings need a new strip.
 */
#include "user/tabs/servicecore/SCPipeline.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/PGSymbol.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The 22 px disc of a stage: a check on a green tint when done, else a
// small faint dot on the raised colour.
class StageDisc : public QWidget {
public:
    StageDisc(bool done, QWidget* parent) : QWidget(parent), m_done(done)
    {
        setFixedSize(22, 22);
        if (done) {
            auto* check = new PGSymbol(QStringLiteral("checkmark.circle.fill"), Theme::ok(), 13, this);
            // Centres the 14 px symbol in the 22 px disc: (22 - 14) / 2 = 4. As a child widget it
            // paints over the tint drawn by paintEvent().
            check->setGeometry(4, 4, 14, 14);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_done ? Theme::alpha(Theme::ok(), 0.15) : Theme::raised());
        p.drawEllipse(QRectF(0, 0, 22, 22));
        if (!m_done) {
            p.setBrush(Theme::faint());
            // 7.5 + 7 + 7.5 = 22, so the dot sits in the middle.
            p.drawEllipse(QRectF(7.5, 7.5, 7, 7));
        }
    }

private:
    bool m_done;
};

// The bar between two stages, level with the middle of the discs.
class Connector : public QWidget {
public:
    Connector(bool done, QWidget* parent) : QWidget(parent), m_done(done)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(12);
        setMinimumWidth(8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Covers y 10 to 12, around the disc's middle at 11; this holds only while both are
        // aligned to the top of the row. The 3 px gap at each end takes 6 off the width, and
        // std::max keeps it from going negative.
        p.fillRect(QRectF(3, 10, std::max(0, width() - 6), 2),
                   m_done ? Theme::alpha(Theme::ok(), 0.40) : Theme::raised());
    }

private:
    bool m_done;
};

QWidget* node(const SCDeploymentsModel::Stage& s, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(3);
    col->addWidget(new StageDisc(s.done, w), 0, Qt::AlignHCenter);
    auto* name = new Label(s.name, w);
    name->setTextFormat(Qt::PlainText);
    name->setFont(PGFont::system(10));
    Theme::setTextColor(name, Theme::muted());
    col->addWidget(name, 0, Qt::AlignHCenter);
    auto* second = new Label(s.second, w);
    second->setTextFormat(Qt::PlainText);
    second->setFont(PGFont::system(9));
    Theme::setTextColor(second, Theme::faint());
    col->addWidget(second, 0, Qt::AlignHCenter);
    // A fixed size leaves the spare width of the row to the connectors, which are added with
    // stretch 1.
    w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return w;
}

} // namespace

SCPipeline::SCPipeline(const std::optional<SCStages>& stages, QWidget* parent)
    : QWidget(parent), m_stages(SCDeploymentsModel::pipeline(stages))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (qsizetype i = 0; i < m_stages.size(); ++i) {
        row->addWidget(node(m_stages.at(i), this), 0, Qt::AlignTop);
        // No bar follows the last stage: five stages get four. A bar takes the state of the stage
        // on its left.
        if (i + 1 < m_stages.size())
            row->addWidget(new Connector(m_stages.at(i).done, this), 1, Qt::AlignTop);
    }
}
