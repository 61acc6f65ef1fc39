#pragma once

#include "kit/ThemeGreys.h"

#include "core/serviceops/SOLevel.h"
#include "kit/LineView.h"

#include <optional>
#include <vector>

class SOLogStore;

// The numbered lines of the service log viewer: the lines of a store that
// pass the level filter and the search, each with its number in the whole
// text (gaps after filtering) in a 40 px gutter, in the colour of its level.
class SOLogPanelView : public LineView {
    Q_OBJECT
public:
    static QColor levelColor(SOLevel level);
    static QColor numberColor() { return Theme::grey(Theme::Grey::zinc700); }
    static QColor background() { return Theme::grey(Theme::Grey::g13); }

    explicit SOLogPanelView(const SOLogStore* store, QWidget* parent = nullptr);

    // Recomputes the rows shown (call after the store changed, too).
    void setFilter(SOLevel level, const QString& search);

    qsizetype rowCount() const override;
    // The store position of a shown row.
    qsizetype storeRow(qsizetype row) const;
    // The shown row of a store position; -1 when it is filtered out.
    qsizetype rowOf(qsizetype storeRow) const;
    QString rowText(qsizetype row) const override;

protected:
    void paintRow(QPainter& p, qsizetype row, const QRect& rect) override;
    int rowWidth(qsizetype row) const override;
    void fontChanged() override;

private:
    const SOLogStore* m_store;
    std::optional<std::vector<quint32>> m_rows; // none: every line of the store
    int m_gutter = 40;
};
