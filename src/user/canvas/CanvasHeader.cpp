/*
 * Shows the state it is handed and loads nothing itself: setState replaces the counts, the spinner
 * and the error together, while the title changes separately through setTitle. A click on the
 * button goes out as refreshRequested, and the owner does the reloading. The getters read back
 * from the child widgets, so no second copy of the state is kept.
 */
#include "user/canvas/CanvasHeader.h"
#include "kit/ShownText.h"

#include "kit/controls/GhostButton.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/feedback/PlainTip.h"
#include "kit/feedback/Spinner.h"
#include "kit/Theme.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Plain text keeps markup in a workspace name or an error message from being rendered; it is shown
// literally.
Label* label(const QFont& font, const QColor& color, QWidget* parent)
{
    auto* l = new Label(parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    Theme::setTextColor(l, color);
    return l;
}
} // namespace

CanvasHeader::CanvasHeader(const QString& workspaceName, QWidget* parent)
    : QWidget(parent),
      m_name(label(PGFont::system(15, QFont::DemiBold), Theme::text(), this)),
      m_counts(label(PGFont::system(11), Theme::muted(), this)),
      m_spinner(new Spinner(14, this)),
      m_error(label(PGFont::system(11), Theme::bad(), this)),
      m_refresh(new GhostButton(QString(), this))
{
    m_name->setText(workspaceName);
    m_counts->setText(countsText(0, 0));
    m_error->setWordWrap(false);
    // Hidden widgets take no room in the row, so the refresh button stands alone at the right
    // until setState shows something.
    m_error->hide();
    m_spinner->hide();

    m_refresh->setIcon(Icons::get(QStringLiteral("arrow.clockwise"), Theme::text()));
    m_refresh->setToolTip(plainTip(QStringLiteral("Refresh (Ctrl+R)")));
    ShownText::setAccessibleName(m_refresh, QStringLiteral("Refresh"));
    connect(m_refresh, &QAbstractButton::clicked, this, &CanvasHeader::refreshRequested);

    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_name);
    column->addWidget(m_counts);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 12, 18, 12);
    row->setSpacing(10);
    row->addLayout(column);
    row->addStretch(1);
    row->addWidget(m_spinner, 0, Qt::AlignVCenter);
    row->addWidget(m_error, 0, Qt::AlignVCenter);
    row->addWidget(m_refresh, 0, Qt::AlignVCenter);
}

QString CanvasHeader::countsText(qsizetype services, qsizetype databases)
{
    return QString::number(services) + QStringLiteral(" services · ") + QString::number(databases)
        + QStringLiteral(" databases");
}

// Loading and error are independent: both show when a reload runs while an earlier error is still
// passed in.
void CanvasHeader::setState(qsizetype services, qsizetype databases, bool loading, const QString& error)
{
    m_counts->setText(countsText(services, databases));
    m_spinner->setVisible(loading);
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}

void CanvasHeader::setTitle(const QString& workspaceName) { m_name->setText(workspaceName); }

QString CanvasHeader::title() const { return m_name->text(); }
QString CanvasHeader::counts() const { return m_counts->text(); }
// isVisibleTo ignores whether the header itself is on screen, so the answer holds even before the
// window is shown.
QString CanvasHeader::errorText() const { return m_error->isVisibleTo(this) ? m_error->text() : QString(); }
bool CanvasHeader::spinnerShown() const { return m_spinner->isVisibleTo(this); }

void CanvasHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Fades from the solid canvas colour at the top to transparent at the bottom edge, so cards
    // the parent painted beneath dissolve under the band.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, Theme::canvas());
    g.setColorAt(1, Theme::alpha(Theme::canvas(), 0));
    p.fillRect(rect(), g);
}

// The band is not part of the surface: pressing it neither pans nor taps.
void CanvasHeader::mousePressEvent(QMouseEvent* e) { e->accept(); }
