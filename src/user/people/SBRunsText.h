#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QWidget>

// Wrapping text made of runs in their own font and colour ("invited you to
// join " then the workspace's name in medium weight). The runs are laid out
// as plain text: nothing in them is read as markup.
class SBRunsText : public QWidget {
    Q_OBJECT
public:
    struct Run {
        QString text;
        QFont font;
        QColor color;
    };

    explicit SBRunsText(QList<Run> runs, QWidget* parent = nullptr);

    QString text() const; // the runs joined
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Run> m_runs;
};
