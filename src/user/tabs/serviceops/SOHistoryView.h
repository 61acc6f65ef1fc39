#pragma once

#include "user/tabs/serviceops/SOAnsi.h"
#include "kit/LineView.h"

#include <QHash>
#include <QTextLayout>

#include <memory>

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
    void paintEvent(QPaintEvent* event) override;
    void paintRow(QPainter& p, qsizetype row, const QRect& rect) override;
    int rowWidth(qsizetype row) const override;
    void fontChanged() override;

private:
    // What a row shows of its message (the start of it, without escape
    // sequences, on one line) and how wide that is: a row is drawn and
    // measured in the same paint, and again in the next while it stays in
    // view, and a message of megabytes is read once for all of them.
    struct Shown {
        QString message; // the row's message (it keeps the key's text alive)
        QString text;
        int width = 0;
        // The text laid out once, with the search's matches marked: drawing
        // it again places the glyphs it holds, without shaping the text.
        std::shared_ptr<QTextLayout> layout;
    };
    const Shown& shown(qsizetype row) const;

    const SOHistoryLines* m_lines;
    mutable QHash<const QChar*, Shown> m_shown;  // rows of this paint, by their message
    mutable QHash<const QChar*, Shown> m_before; // rows of the paint before
    SOAnsi::Highlighter m_highlighter;
    int m_timeWidth = 0;
    int m_tagWidth = 0;
};
