/*
 * Builds a scrolling page whose column holds a header, an error banner, the content and a closing
 * stretch. The setters push the owner's state straight into the widgets, and nothing is loaded
 * here: the refresh button and Ctrl+R both just emit refreshRequested(), and the owner answers
 * through setLoading(), setError() and setLoadedAt(). The load time is kept in m_loadedAt, from
 * which redrawUpdated() rebuilds the relative text on each tick of m_redraw and whenever the page
 * is shown.
 */
#include "kit/frames/Screen.h"

#include "kit/feedback/ErrorBanner.h"
#include "core/Fmt.h"
#include "kit/controls/GhostButton.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/feedback/PlainTip.h"
#include "kit/feedback/Spinner.h"
#include "kit/Theme.h"
#include "core/Poller.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

Screen::Screen(const QString& title, QWidget* parent) : QWidget(parent), m_redraw(new Poller(kUpdatedRedrawMs, this))
{
    Theme::setBackground(this, Theme::canvas());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the viewport's width, so the subtitle wraps there; with the horizontal bar
    // off, anything wider could not be scrolled to.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(m_scroll);

    // Made without a parent: setWidget() below hands it to the scroll area, which then owns it and
    // all the widgets made on it.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("screenPage"));
    Theme::setBackground(page, Theme::canvas());
    m_column = new QVBoxLayout(page);
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(14);

    // Header: titles on the left; spinner, "Updated" and refresh on the right.
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title = new Label(page);
    m_title->setObjectName(QStringLiteral("screenTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(PGFont::system(18, QFont::DemiBold));
    Theme::setTextColor(m_title, Theme::text());
    titles->addWidget(m_title);
    m_subtitle = new Label(page);
    m_subtitle->setObjectName(QStringLiteral("screenSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    m_subtitle->setFont(PGFont::system(12));
    Theme::setTextColor(m_subtitle, Theme::muted());
    m_subtitle->hide();
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);

    // The right-hand items line up with the title's first line.
    const int titleLine = QFontMetrics(m_title->font()).height();
    m_spinner = new Spinner(16, page);
    m_spinner->setObjectName(QStringLiteral("screenSpinner"));
    m_spinner->hide();
    m_spinner->setContentsMargins(0, 0, 0, 0);
    auto* spinnerBox = new QVBoxLayout;
    spinnerBox->setContentsMargins(0, std::max(0, (titleLine - 16) / 2), 0, 0);
    spinnerBox->addWidget(m_spinner);
    spinnerBox->addStretch(1);
    header->addLayout(spinnerBox);

    m_updated = new Label(page);
    m_updated->setObjectName(QStringLiteral("screenUpdated"));
    m_updated->setTextFormat(Qt::PlainText);
    m_updated->setFont(PGFont::system(11));
    Theme::setTextColor(m_updated, Theme::faint());
    // Share the title's baseline.
    const int baselineShift = QFontMetrics(m_title->font()).ascent() - QFontMetrics(m_updated->font()).ascent();
    m_updated->setContentsMargins(0, std::max(0, baselineShift), 0, 0);
    m_updated->hide();
    header->addWidget(m_updated, 0, Qt::AlignTop);

    m_refresh = new GhostButton(QString(), page);
    m_refresh->setObjectName(QStringLiteral("screenRefresh"));
    m_refresh->setIcon(Icons::get(QStringLiteral("arrow.clockwise"), Theme::text()));
    m_refresh->setToolTip(plainTip(tr("Refresh (Ctrl+R)")));
    m_refresh->setAccessibleName(tr("Refresh"));
    connect(m_refresh, &QAbstractButton::clicked, this, &Screen::refreshRequested);
    header->addWidget(m_refresh, 0, Qt::AlignTop);
    m_column->addLayout(header);

    m_banner = new ErrorBanner(QString(), page);
    m_banner->setObjectName(QStringLiteral("screenError"));
    m_banner->hide();
    m_column->addWidget(m_banner);

    // This stretch must stay the last item of the column, as setContent() finds its insert
    // position by counting back from it.
    m_column->addStretch(1);
    m_scroll->setWidget(page);

    m_shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    // Ctrl+R acts only while the focus is on this page or a widget inside it, so several pages in
    // one window don't compete for the key.
    m_shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(m_shortcut, &QShortcut::activated, this, &Screen::refreshRequested);

    setTitle(title);
}

void Screen::setTitle(const QString& title) { m_title->setText(title); }

QString Screen::title() const { return m_title->text(); }

void Screen::setSubtitle(const std::optional<QString>& subtitle)
{
    m_subtitle->setText(subtitle.value_or(QString()));
    m_subtitle->setVisible(subtitle.has_value());
}

void Screen::setLoading(bool loading)
{
    // Only the spinner changes: the button and Ctrl+R stay active, so refreshRequested() can
    // arrive during a load.
    m_loading = loading;
    m_spinner->setVisible(loading);
}

void Screen::setError(const std::optional<QString>& error)
{
    m_error = error;
    m_banner->setText(error.value_or(QString()));
    m_banner->setVisible(error.has_value());
}

void Screen::setLoadedAt(const std::optional<QDateTime>& loadedAt)
{
    m_loadedAt = loadedAt;
    if (!loadedAt) {
        // Without a time there is nothing to keep current, so the ticking ends and the line is
        // cleared directly.
        m_redraw->stop();
        redrawUpdated();
        return;
    }
    // The relative time is drawn now and again every 15 seconds.
    m_redraw->start([this](const Poller::Done& done) {
        redrawUpdated();
        // The redraw is finished by the time it returns, so the round is reported done at once.
        done();
    });
}

// isHidden() asks about the label's own flag. isVisible() would also be false while the page
// itself is not shown, and the text would be lost.
QString Screen::updatedText() const { return m_updated->isHidden() ? QString() : m_updated->text(); }

void Screen::redrawUpdated()
{
    if (!m_loadedAt) {
        m_updated->clear();
        m_updated->hide();
        return;
    }
    m_updated->setText(tr("Updated ") + Fmt::ago(*m_loadedAt));
    m_updated->show();
}

void Screen::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Brings the relative time up to date as the page appears, without waiting for the next tick.
    redrawUpdated();
}

void Screen::setRefreshable(bool refreshable)
{
    m_refreshable = refreshable;
    m_refresh->setVisible(refreshable);
    // The shortcut is wired to refreshRequested() on its own, so hiding the button would not stop
    // Ctrl+R.
    m_shortcut->setEnabled(refreshable);
}

void Screen::setContent(QWidget* content)
{
    // Without this check, setting the same widget again would hide it and schedule its deletion
    // while it is still in use.
    if (content == m_content)
        return;
    if (m_content) {
        // Later, not now: the old content may be running the code that replaces it.
        m_content->hide();
        m_content->deleteLater();
    }
    // Null is accepted and leaves the page with just its header and banner.
    m_content = content;
    if (content) {
        // Before the closing stretch, so short content stays at the top.
        m_column->insertWidget(m_column->count() - 1, content);
    }
}
