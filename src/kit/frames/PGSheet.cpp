/*
 * Runs a dialog with a header, a scrolling middle and a footer, from present() to dismiss().
 * SheetFit reports the room there is, and applyWidth() gives all three parts the smaller of that
 * and the wanted width. m_showing lets closed() go out once per showing, whether the sheet is
 * hidden or destroyed, and m_dismissed keeps a repeated dismiss() from doing anything.
 */
#include "kit/frames/PGSheet.h"

#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/frames/PGRule.h"
#include "kit/frames/SheetScroll.h"
#include "kit/Theme.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QShowEvent>
#include "kit/controls/Label.h"
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// A one-line label that ends in "…" when its text does not fit.
class OneLine : public Label {
public:
    explicit OneLine(QWidget* parent) : Label(parent)
    {
        setTextFormat(Qt::PlainText);
        // The layout may ignore the hint, so a long title is shortened instead of widening the
        // sheet.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    void setFullText(const QString& text)
    {
        m_full = text;
        setToolTip(QString());
        elide();
    }
    QString fullText() const { return m_full; }
    // Measures the full text, so shortening the shown text does not shrink the hint.
    QSize sizeHint() const override { return {ShownText::advance(fontMetrics(), m_full), fontMetrics().height()}; }
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        Label::resizeEvent(event);
        elide();
    }

private:
    void elide()
    {
        const QString shown = ShownText::elided(fontMetrics(), m_full, Qt::ElideRight, std::max(0, width()));
        // Setting an unchanged text during a resize could start another needless layout pass.
        if (shown != text())
            setText(shown);
    }
    QString m_full;
};

void colour(Label* label, const QColor& c)
{
    Theme::setTextColor(label, c);
}
} // namespace

PGSheet::PGSheet(const QString& title, const std::optional<QString>& subtitle, int width, QWidget* parent)
    : QDialog(parent), m_width(std::max(1, width))
{
    width = m_width;
    ShownText::setWindowTitle(this, title);
    setModal(false);
    Theme::setBackground(this, Theme::surface());

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The dialog follows its layout's size hint, so changing the width of the parts is enough to
    // resize the window.
    root->setSizeConstraint(QLayout::SetFixedSize);

    auto* header = new QWidget(this);
    m_header = header;
    header->setFixedWidth(width);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(18, 14, 18, 14);
    headerRow->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->setContentsMargins(0, 0, 0, 0);
    m_title = new OneLine(header);
    m_title->setFont(PGFont::system(14, QFont::DemiBold));
    colour(m_title, Theme::text());
    m_subtitle = new OneLine(header);
    m_subtitle->setFont(PGFont::mono(11));
    colour(m_subtitle, Theme::muted());
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    headerRow->addLayout(texts, 1);
    root->addWidget(header);
    root->addWidget(new PGRule(this));

    m_scroll = new SheetScroll(width, minContentHeight, maxContentHeight, this);
    m_contentWidget = new QWidget;
    m_content = new QVBoxLayout(m_contentWidget);
    m_content->setContentsMargins(18, 18, 18, 18);
    m_content->setSpacing(12);
    m_scroll->setContent(m_contentWidget);
    root->addWidget(m_scroll);
    root->addWidget(new PGRule(this));

    auto* footer = new QWidget(this);
    m_footerWidget = footer;
    footer->setFixedWidth(width);
    m_footer = new QHBoxLayout(footer);
    m_footer->setContentsMargins(18, 12, 18, 12);
    m_footer->setSpacing(8);
    // Comes first, so footer widgets line up at the trailing end in the order they are added.
    m_footer->addStretch(1);
    root->addWidget(footer);

    // The middle gets what the window leaves beside the header, the footer
    // and the two rules, so the footer's buttons stay in the window; the
    // sheet is no wider than the window.
    m_fit = new SheetFit(
        this, m_scroll,
        [this] {
            return m_header->sizeHint().height() + m_footerWidget->sizeHint().height() + 2; // two 1 px rules
        },
        [this](int room) {
            m_room = room;
            applyWidth();
        });

    setTitle(title);
    setSubtitle(subtitle);
}

// The hide in the base destructor would come too late, since this class's hideEvent() is no longer
// reached by then.
PGSheet::~PGSheet()
{
    // Deleted while on screen: its owner still hears that it closed.
    endShowing();
}

void PGSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as a return from being minimised, does not start a new showing.
    if (!event->spontaneous())
        m_showing = true;
}

void PGSheet::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // A spontaneous hide is the window system's (a minimised window): the
    // sheet comes back with it.
    if (!event->spontaneous())
        endShowing();
}

void PGSheet::endShowing()
{
    if (!m_showing)
        return;
    // Cleared before the signal, so a slot that hides or deletes the sheet does not cause a second
    // closed().
    m_showing = false;
    emit closed();
}

// Cuts the closed() connections to the owner from all sheets below it, at any depth; other
// receivers stay connected. An owner that calls this before its children are destroyed is not
// called back by their destructors.
void PGSheet::release(QObject* owner)
{
    for (PGSheet* sheet : owner->findChildren<PGSheet*>())
        QObject::disconnect(sheet, &PGSheet::closed, owner, nullptr);
}

void PGSheet::setSheetWidth(int width)
{
    m_width = std::max(1, width);
    applyWidth();
}

void PGSheet::applyWidth()
{
    // With 480 wanted and room for 400 the sheet is 400 wide. m_width stays 480, so the sheet
    // widens again when the room grows.
    const int width = std::max(1, std::min(m_width, m_room));
    // The scroll area stands for all three parts, which change width together below; equal limits
    // mean the width is already fixed at this value.
    if (m_scroll->maximumWidth() == width && m_scroll->minimumWidth() == width)
        return;
    m_header->setFixedWidth(width);
    m_footerWidget->setFixedWidth(width);
    m_scroll->setSheetWidth(width);
}

void PGSheet::setTitle(const QString& title)
{
    // The cast holds because the constructor creates both labels as OneLine.
    static_cast<OneLine*>(m_title)->setFullText(title);
    ShownText::setWindowTitle(this, title);
}

void PGSheet::setSubtitle(const std::optional<QString>& subtitle)
{
    static_cast<OneLine*>(m_subtitle)->setFullText(subtitle.value_or(QString()));
    // An empty subtitle keeps its line; only nullopt removes it.
    m_subtitle->setVisible(subtitle.has_value());
}

QScrollArea* PGSheet::scrollArea() const { return m_scroll; }

void PGSheet::addContent(QWidget* widget) { m_content->addWidget(widget); }

void PGSheet::addFooter(QWidget* widget) { m_footer->addWidget(widget); }

void PGSheet::setCancelButton(QAbstractButton* button) { m_cancel = button; }

void PGSheet::present()
{
    m_dismissed = false;
    // Fitted first, so the sheet already has its size when it appears.
    m_fit->fit();
    // Returns at once and makes the dialog window modal while it is shown.
    open();
}

void PGSheet::dismiss()
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    // Hiding a sheet on screen emits closed() through hideEvent(), while the object is still
    // whole. Deletion waits for the event loop, so a button handler that led here can finish.
    hide();
    deleteLater();
}

// QDialog sends Escape and the closing of the window here. With a cancel button set, the sheet
// stays open unless the button's click handler closes it.
void PGSheet::reject()
{
    if (m_cancel) {
        // The page's own cancel path; a disabled cancel button means "not now".
        if (m_cancel->isEnabled() && m_cancel->isVisible())
            m_cancel->click();
        return;
    }
    // Goes out before dismiss(), so listeners hear of the cancel before closed().
    emit cancelRequested();
    dismiss();
}
