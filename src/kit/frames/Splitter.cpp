/*
 * Gives a splitter handles that paint themselves as plain filled strips, through the
 * createHandle() hook QSplitter calls when it needs a handle.
 */
#include "kit/frames/Splitter.h"

#include "kit/Theme.h"

#include <QPainter>
#include <QSplitterHandle>

namespace {
class Hairline : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;
    // The handle width alone, whatever room the style would give a handle.
    QSize sizeHint() const override
    {
        // The same value on both axes, so the hint fits either orientation.
        const int w = splitter()->handleWidth();
        return {w, w};
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Theme::border()); }
};
} // namespace

Splitter::Splitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent)
{
    setHandleWidth(1);
}

QSplitterHandle* Splitter::createHandle() { return new Hairline(orientation(), this); }
