#pragma once

#include "user/tabs/serviceops/SOAnsi.h"
#include "kit/LineView.h"

class SOHistoryLines;

// The rows of the log history: the time, "out" or "err", and the message
// without its escape sequences, the matches of the query highlighted (at most
// 50 a row); standard-error rows on a faint red background.
class SOHistoryView : public LineView {
    Q_OBJECT
public:
    explicit SOHistoryView(const SOHistoryLines* lines, QWidget* parent = nullptr);

    void setQuery(const QString& applied, bool regex);

    qsizetype rowCount() const override;
    QString rowText(qsizetype row) const override;
    QString rowSpoken(qsizetype row) const override;

protected:
    void paintRow(QPainter& p, qsizetype row, const QRect& rect) override;
    int rowWidth(qsizetype row) const override;
    void fontChanged() override;

private:
    const SOHistoryLines* m_lines;
    SOAnsi::Highlighter m_highlighter;
    int m_timeWidth = 0;
    int m_tagWidth = 0;
};
