#include "kit/frames/SheetScroll.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <climits>

SheetScroll::SheetScroll(int width, int least, int most, QWidget* parent)
    : QScrollArea(parent), m_width(std::max(1, width)), m_least(std::max(0, least)), m_most(std::max(m_least, most))
{
    setFrameShape(QFrame::NoFrame);
    // The content's size is set here (fitContent), not by QScrollArea.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedWidth(m_width);
    viewport()->setAutoFillBackground(false);
    viewport()->installEventFilter(this);
}

void SheetScroll::setContent(QWidget* content)
{
    content->setSizePolicy(QSizePolicy::Ignored, content->sizePolicy().verticalPolicy());
    setWidget(content);
    // setWidget() turned the fill on; the sheet's own surface shows through.
    content->setAutoFillBackground(false);
    content->installEventFilter(this);
    fitContent();
}

// The content is exactly the viewport's width, whatever its children would
// ask (their texts wrap to it), and exactly as high as it needs at that
// width: never stretched to fill a taller viewport, never squeezed.
void SheetScroll::fitContent()
{
    QWidget* w = widget();
    if (!w)
        return;
    const int across = viewport()->width();
    const QSize fitted(across, w->hasHeightForWidth() ? w->heightForWidth(across) : w->sizeHint().height());
    if (w->size() != fitted)
        w->resize(fitted);
}

void SheetScroll::setSheetWidth(int width)
{
    m_width = std::max(1, width);
    setFixedWidth(m_width);
    updateGeometry();
}

void SheetScroll::setRoom(int room)
{
    if (room == m_room)
        return;
    m_room = room;
    updateGeometry();
}

int SheetScroll::most() const { return m_room < 0 ? m_most : std::min(m_most, std::max(0, m_room)); }

QSize SheetScroll::sizeHint() const
{
    int h = m_least;
    if (QWidget* w = widget())
        h = w->hasHeightForWidth() ? w->heightForWidth(m_width) : w->sizeHint().height();
    return {m_width, std::min(std::max(h, m_least), most())};
}

QSize SheetScroll::minimumSizeHint() const { return {0, std::min(m_least, most())}; }

bool SheetScroll::eventFilter(QObject* watched, QEvent* event)
{
    // The content changed size: it is fitted again, and the sheet follows it.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        fitContent();
        updateGeometry();
    } else if (watched == viewport() && event->type() == QEvent::Resize) {
        fitContent();
    }
    return QScrollArea::eventFilter(watched, event);
}

SheetFit::SheetFit(QWidget* sheet, SheetScroll* scroll, std::function<int()> around, std::function<void(int)> across)
    : QObject(sheet), m_sheet(sheet), m_scroll(scroll), m_around(std::move(around)), m_across(std::move(across))
{
    sheet->installEventFilter(this);
}

QWidget* SheetFit::windowUnder(const QWidget* sheet)
{
    QWidget* parent = sheet->parentWidget();
    return parent ? parent->window() : nullptr;
}

namespace {
// The window's size under `sheet` held to its screen's available size (a
// side without a window or screen: INT_MAX).
QSize sheetFitRoom(const QWidget* sheet)
{
    QSize room(INT_MAX, INT_MAX);
    const QWidget* under = SheetFit::windowUnder(sheet);
    if (under)
        room = under->size();
    const QScreen* screen = under ? under->screen() : sheet->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        room = room.boundedTo(screen->availableGeometry().size());
    return room;
}
} // namespace

int SheetFit::windowHeight(const QWidget* sheet) { return sheetFitRoom(sheet).height(); }

int SheetFit::windowWidth(const QWidget* sheet) { return sheetFitRoom(sheet).width(); }

void SheetFit::fit()
{
    QWidget* under = windowUnder(m_sheet);
    if (under != m_watched) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = under;
        if (under)
            under->installEventFilter(this);
    }
    // The width first: the header and footer around the middle may be
    // higher at a narrower width.
    if (m_across)
        m_across(windowWidth(m_sheet));
    const int height = windowHeight(m_sheet);
    m_scroll->setRoom(height == INT_MAX ? -1 : height - (m_around ? m_around() : 0));
}

void SheetFit::place()
{
    if (!m_sheet->isVisible())
        return;
    QRect bounds;
    if (const QWidget* under = windowUnder(m_sheet))
        bounds = under->geometry();
    if (const QScreen* screen = m_sheet->screen())
        bounds = bounds.isValid() ? bounds.intersected(screen->availableGeometry()) : screen->availableGeometry();
    if (!bounds.isValid())
        return;
    const QRect at = m_sheet->geometry();
    // How far the sheet moves along one side to lie within [lo, hi]; its
    // start stays in when it is longer.
    auto within = [](int start, int end, int lo, int hi) {
        int d = end > hi ? hi - end : 0;
        if (start + d < lo)
            d = lo - start;
        return d;
    };
    const QPoint by(within(at.left(), at.right(), bounds.left(), bounds.right()),
                    within(at.top(), at.bottom(), bounds.top(), bounds.bottom()));
    if (!by.isNull())
        m_sheet->move(m_sheet->pos() + by);
}

bool SheetFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_sheet) {
        if (event->type() == QEvent::Show) {
            fit();
            place();
        } else if (event->type() == QEvent::Resize) {
            place();
        }
    } else if (watched == m_watched && event->type() == QEvent::Resize) {
        fit();
    }
    return QObject::eventFilter(watched, event);
}
