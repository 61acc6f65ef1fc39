#pragma once

#include "kit/PaintedItems.h"
#include "kit/controls/PGButton.h"

#include <QWidget>

#include <functional>

// The base of the pane's painted lists (targets, tasks, own machines): a
// subclass lays out its rows for a width and registers the things in them a
// user can press (hits). A click, Return or Space on the keyboard's current
// hit (Up, Down, Tab-free arrows move it) and an assistive technology's press
// all run the hit's one action; tooltips and accessible names come from it.
class HitList : public QWidget, public PaintedItems {
    Q_OBJECT
public:
    struct Hit {
        Hit() = default;
        Hit(const QRect& r, const QString& n, const QString& t = {}, QAccessible::Role ro = QAccessible::Button,
            std::function<void()> a = {}, bool en = true, bool ca = false, bool ch = false, const QString& d = {})
            : rect(r), name(n), tip(t), role(ro), action(std::move(a)), enabled(en), checkable(ca), checked(ch),
              description(d)
        {
        }
        QRect rect;
        QString name;        // what a screen reader says; also the tooltip unless `tip` is set
        QString tip;
        QAccessible::Role role = QAccessible::Button;
        std::function<void()> action; // none: a row or text, not pressable
        bool enabled = true;
        bool checkable = false;
        bool checked = false;
        QString description;
    };

    explicit HitList(QWidget* parent = nullptr);

    const QList<Hit>& hits() const { return m_hits; }
    // The first hit named `name` at or after row top `fromY` (tests and keyboard).
    int hitIndex(const QString& name, int from = 0) const;
    // Presses hit `index` the way the mouse does (nothing when disabled).
    void press(int index);

    int paintedCount() const override;
    Item paintedItem(int index) const override;
    void paintedAction(int index, const QString& action) override;

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    // Lays the rows out for `width`: fills `hits` (when given) and returns
    // the height they take.
    virtual int layoutRows(int width, QList<Hit>* hits) const = 0;
    // Call after the data changed.
    void relayout();
    // After every layout: place child widgets that sit between rows.
    virtual void placeChildren() {}

    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    // Draws the keyboard's current hit; subclasses call it last in paintEvent.
    void paintFocus(QPainter& p) const;

    // Painted controls in the kit's looks.
    static QSize buttonSize(PGButton::Kind kind, const QString& symbol, const QString& text);
    void paintButton(QPainter& p, const QRect& rect, PGButton::Kind kind, const QString& symbol, const QString& text,
                     bool enabled) const;
    void paintSymbol(QPainter& p, const QRect& rect, const QString& symbol, const QColor& color, int px) const;

private:
    int hitAt(const QPoint& pos) const;
    void moveCurrent(int step);

    QList<Hit> m_hits;
    int m_current = -1;
};
