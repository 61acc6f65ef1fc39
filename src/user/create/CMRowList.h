#pragma once

#include "kit/ScrollRows.h"

// A list of the menu's selectable rows whose length the server decides
// (repositories, templates, server locations), painted in a scrolling view
// (kit/ScrollRows): only the rows in view are laid out, painted and told to
// assistive technology, so thousands of rows cost what a screenful does.
//
// Each row looks as a CMRowButton does: a rounded rectangle of `radius`
// with white fill at 10 % when selected, else 8 % pressed / 5 % hovered; a
// 1 px border at 20 % when selected, else 5 % hovered; drawn at half opacity
// while the rows are off. `spacing` lies between rows. Each row is one item
// for assistive technology (a button, or a radio button in a choice) that
// the mouse, Return, Space and assistive technology press; Up, Down, Home,
// End, Page Up and Page Down walk the rows.
//
// A subclass answers count(), bodyHeight(), rowName() and paintBody(), runs
// activate(), and calls reset() when its rows change.
class CMRowList : public ScrollRows {
    Q_OBJECT
public:
    CMRowList(double radius, int spacing, QWidget* parent = nullptr);

    // Every row off (drawn at half opacity, not pressable) while on.
    void setRowsEnabled(bool on);
    bool rowsEnabled() const { return m_enabled; }
    // Rows read as radio buttons of a choice (checked while selected).
    void setRadio(bool on) { m_radio = on; }
    // The row under the pointer (-1: none).
    int hoverRow() const { return m_hover; }
    // The row's whole rectangle (without the spacing) in the viewport.
    QRect bodyRect(int row) const;
    // Presses row `row` as a click does (nothing while the rows are off).
    void pressRow(int row) { press(row, 0); }

protected:
    virtual int count() const = 0;
    // The row's height for rows `width` wide (without the spacing); asked for
    // every row when the rows change, so cheap.
    virtual int bodyHeight(int row, int width) const = 0;
    virtual QString rowName(int row) const = 0;
    virtual QString rowDescription(int row) const { Q_UNUSED(row); return {}; }
    virtual bool rowSelected(int row) const { Q_UNUSED(row); return false; }
    // Further parts of the row (a mark with its own tooltip), in the row's
    // coordinates; the row itself is part 0.
    virtual QList<Part> extraParts(int row, const QRect& body) const
    {
        Q_UNUSED(row);
        Q_UNUSED(body);
        return {};
    }
    // Paints the row's content inside `body` (viewport coordinates), over
    // its background.
    virtual void paintBody(QPainter& p, int row, const QRect& body) = 0;
    virtual void activate(int row) = 0;

    int rowCount() const override { return count(); }
    int rowHeight(int row) const override;
    QList<Part> partsOf(int row, int width) const override;
    void paintRow(QPainter& p, int row, const QRect& rect) override;
    void pressed(int row, int part) override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void setHover(int row);

    double m_radius;
    int m_spacing;
    bool m_enabled = true;
    bool m_radio = false;
    int m_hover = -1;
    int m_down = -1;
};
