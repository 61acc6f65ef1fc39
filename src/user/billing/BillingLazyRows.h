#pragma once

#include <QAbstractScrollArea>
#include <QMap>

#include <functional>

// Rows of widgets for a list whose length the server decides: only the rows
// in view exist as widgets (built on demand, dropped when scrolled away), all
// of one height, in a viewport that grows with its rows up to a maximum
// height and scrolls inside beyond it. So five thousand rows cost what a
// screenful does. Up and Down, Page Up, Page Down, Home and End scroll it.
class BillingLazyRows : public QAbstractScrollArea {
    Q_OBJECT
public:
    using Make = std::function<QWidget*(int row)>;

    explicit BillingLazyRows(QWidget* parent = nullptr);

    // `count` rows of `rowHeight` px each, built by `make` when they come into
    // view (the row widgets built before are dropped).
    void setRows(int count, int rowHeight, Make make);
    // The most the list grows to before it scrolls inside.
    void setMaxVisibleHeight(int px);

    int rowCount() const { return m_count; }
    int rowHeight() const { return m_rowHeight; }
    // The row widgets that exist now (the rows in view).
    int builtRows() const { return int(m_built.size()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layOut();
    int visibleHeight() const;

    int m_count = 0;
    int m_rowHeight = 1;
    int m_max = 420;
    Make m_make;
    QMap<int, QWidget*> m_built;
};
