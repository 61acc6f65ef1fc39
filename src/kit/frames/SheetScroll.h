#pragma once

#include <QObject>
#include <QPointer>
#include <QScrollArea>

#include <functional>

// The scrolling middle of a sheet. Its content is exactly as wide as the
// sheet: a text inside wraps (see Label::setWrapAnywhere) instead of pushing
// the content past the sheet's edge, and nothing scrolls sideways. It is as
// high as the content within [least, most], and never higher than the room
// the window leaves it (setRoom); a taller content scrolls inside it.
class SheetScroll : public QScrollArea {
    Q_OBJECT
public:
    SheetScroll(int width, int least, int most, QWidget* parent);

    // Takes `content` (QScrollArea::setWidget) and holds it to the width.
    void setContent(QWidget* content);
    void setSheetWidth(int width);
    // The most height the window leaves it; negative: no bound but `most`.
    void setRoom(int room);
    int room() const { return m_room; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int most() const;
    void fitContent();

    int m_width;
    int m_least;
    int m_most;
    int m_room = -1;
};

// Keeps a sheet (a window-modal dialog over a window) within the window it
// stands over: its scrolling middle gets the height the window leaves beside
// `around()` (the header, footer and rules around the middle), again when the
// window is resized, and a sheet that grows past the window's bottom (a long
// refusal shown late) moves up, so its buttons stay in view. With `across`
// it also tells the sheet the width the window leaves it (fit() and on every
// resize of the window), so a sheet is never wider than its window; a sheet
// that reaches past the window's side moves in. Lives as a child of the sheet.
class SheetFit : public QObject {
    Q_OBJECT
public:
    SheetFit(QWidget* sheet, SheetScroll* scroll, std::function<int()> around,
             std::function<void(int room)> across = {});

    // The height of the window `sheet` stands over (its parent's window), held
    // to the available height of the screen; the screen's without a parent.
    static int windowHeight(const QWidget* sheet);
    // The same across: the window's width held to the screen's.
    static int windowWidth(const QWidget* sheet);
    // The window `sheet` stands over, or nullptr.
    static QWidget* windowUnder(const QWidget* sheet);

    // Gives the middle its room now (the sheet calls it when what is around
    // the middle changed height).
    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QWidget* m_sheet;
    SheetScroll* m_scroll;
    std::function<int()> m_around;
    std::function<void(int)> m_across;
    QPointer<QObject> m_watched; // the window under the sheet, watched for its size
};
