#pragma once

#include <QScrollArea>

// A vertical scroll area whose height follows its content: the larger of
// `minHeight` and the smaller of `maxHeight` and the content's height. The
// content scrolls inside it when it is taller.
class CMScroll : public QScrollArea {
    Q_OBJECT
public:
    CMScroll(int maxHeight, int minHeight, QWidget* content, QWidget* parent = nullptr);

    // The height for content of height `content`.
    static int heightFor(int content, int maxHeight, int minHeight);
    // Measures the content again (after it changed).
    void remeasure();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    int m_max;
    int m_min;
};
