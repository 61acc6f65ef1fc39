#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QWidget>

#include <memory>

class QTextLayout;

// Wrapping text made of runs in their own font and colour ("invited you to
// join " then the workspace's name in medium weight). The runs are laid out
// as plain text: nothing in them is read as markup. A line breaks between
// words, or anywhere in a word longer than the line.
//
// Each run holds the slice it shows (ShownText::held), so a name of
// megabytes costs what a short one costs to lay out, paint and read aloud;
// the layout for a width is kept until the width changes. With a line limit
// the text stops after that many lines, the last one ending in "…".
class SBRunsText : public QWidget {
    Q_OBJECT
public:
    struct Run {
        QString text;
        QFont font;
        QColor color;
    };

    // `maxLines` 0: as many lines as the text needs.
    explicit SBRunsText(QList<Run> runs, QWidget* parent = nullptr, int maxLines = 0);
    ~SBRunsText() override;

    QString text() const; // the runs' held slices joined (before the line limit)
    int maxLines() const { return m_maxLines; }
    // How many lines the text takes in `width` (the limit applied).
    int lineCount(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Laid;
    const Laid& laidOut(int width) const;

    QList<Run> m_runs;
    int m_maxLines;
    // The layouts of the last few widths asked for.
    mutable QHash<int, std::shared_ptr<Laid>> m_laid;
};
