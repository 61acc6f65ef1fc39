/*
 * Builds a column of header, divider, scrolling body, divider and footer, and keeps the body as
 * high as its content up to a cap. fitBody() sets that height: at the end of the constructor, on a
 * resize of the frame, and when the event filter sees the content shown or asking for a new
 * layout. The close button and Escape both end in the onClose callback, which may be empty.
 */
#include "kit/panel/SBPanelFrame.h"

#include "kit/PGFont.h"
#include "kit/panel/SBIconButton.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/Label.h"
#include "kit/frames/Divider.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

// The scroll area takes ownership of `content`, and the footer row gives `footer` a new parent;
// either may be null. m_content is a plain pointer that fitBody() reads, so the content must not
// be deleted while the frame is in use.
SBPanelFrame::SBPanelFrame(const QString& title, const std::optional<QString>& subtitle,
                           const std::optional<QString>& hint, std::function<void()> onClose, QWidget* content,
                           QWidget* footer, QWidget* parent)
    : QWidget(parent), m_onClose(std::move(onClose)), m_content(content)
{
    setFocusPolicy(Qt::ClickFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header.
    auto* header = new QWidget(this);
    header->setFixedHeight(56);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 0, 16, 0);
    headerRow->setSpacing(10);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->setContentsMargins(0, 0, 0, 0);
    m_title = Label::plain(title, PGFont::system(14, QFont::DemiBold), Theme::text(), header);
    // Ignored takes the text's width out of the layout's reckoning, so a long title cannot widen
    // the panel.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titles->addStretch(1);
    titles->addWidget(m_title);
    if (subtitle) {
        m_subtitle = Label::plain(*subtitle, PGFont::system(11), Theme::faint(), header);
        m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        titles->addWidget(m_subtitle);
    }
    titles->addStretch(1);
    headerRow->addLayout(titles, 1);
    m_close = new SBIconButton(QStringLiteral("xmark"), QStringLiteral("Close (Esc)"), Theme::muted(), 28, header);
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    headerRow->addWidget(m_close, 0, Qt::AlignVCenter);
    column->addWidget(header);

    column->addWidget(new Divider(Divider::faintLine(), this));

    // Body.
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAutoFillBackground(false);
    if (content) {
        content->setSizePolicy(QSizePolicy::Expanding, content->sizePolicy().verticalPolicy());
        m_scroll->setWidget(content);
        // setWidget() makes the content fill itself; the body shows whatever
        // the frame's host draws behind it instead.
        content->setAutoFillBackground(false);
        content->installEventFilter(this);
    }
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll);

    column->addWidget(new Divider(Divider::faintLine(), this));

    // Footer.
    auto* footerBox = new QWidget(this);
    auto* footerRow = new QHBoxLayout(footerBox);
    footerRow->setContentsMargins(16, 10, 16, 10);
    footerRow->setSpacing(6);
    m_hint = Label::plain(hint.value_or(QString()), PGFont::system(11), Theme::grey(Theme::Grey::zinc600), footerBox);
    footerRow->addWidget(m_hint);
    footerRow->addStretch(1);
    if (footer)
        footerRow->addWidget(footer);
    column->addWidget(footerBox);

    fitBody();
}

QString SBPanelFrame::title() const { return m_title->text(); }

std::optional<QString> SBPanelFrame::subtitle() const
{
    if (!m_subtitle)
        return std::nullopt;
    return m_subtitle->text();
}

void SBPanelFrame::setSubtitle(const QString& subtitle)
{
    if (m_subtitle)
        m_subtitle->setText(subtitle);
}

QString SBPanelFrame::hint() const { return m_hint->text(); }

void SBPanelFrame::fitBody()
{
    int wanted = 0;
    if (m_content) {
        int w = m_scroll->viewport()->width();
        if (w <= 0)
            w = width();
        // Content that wraps is asked for its height at the width it will get; other content
        // answers with its size hint.
        wanted = (m_content->hasHeightForWidth() && w > 0) ? m_content->heightForWidth(w)
                                                           : m_content->sizeHint().height();
        // The largest value wins, so the body is not made lower than the content's minimum unless
        // the cap cuts it. The 0 catches the -1 of an invalid hint.
        wanted = std::max({wanted, m_content->minimumHeight(), m_content->minimumSizeHint().height(), 0});
    }
    // Content wanting 300 px gets a 300 px body without a bar; content wanting 600 px gets 460 px
    // and may scroll.
    m_scroll->setFixedHeight(std::min(wanted, maxBodyHeight));
    m_scroll->setVerticalScrollBarPolicy(wanted > maxBodyHeight ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void SBPanelFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Escape must reach the frame even before the panel has focused one of
    // its fields (or when it has none): hold the focus until then.
    if (!isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
}

void SBPanelFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width can wrap the content differently and so change its height.
    fitBody();
}

bool SBPanelFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A LayoutRequest reaches the content when something inside it changes its size hint or is
    // shown or hidden, which need not resize the frame.
    if (watched == m_content && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show))
        fitBody();
    return QWidget::eventFilter(watched, event);
}

void SBPanelFrame::keyPressEvent(QKeyEvent* event)
{
    // A key press that a focused child ignores travels up through its parents to here, so a child
    // that accepts Escape keeps it from closing the panel. Escape with a modifier goes to the base
    // class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (m_onClose)
            m_onClose();
        return;
    }
    QWidget::keyPressEvent(event);
}
