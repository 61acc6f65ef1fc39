#pragma once

#include <QWidget>

// Cells over a border-coloured background, clipped to a rounded rectangle
// (radius 8) with a hairline edge: cells laid out with 1 px gaps show
// hairline separators between them.
class SCGroup : public QWidget {
    Q_OBJECT
public:
    explicit SCGroup(QWidget* parent = nullptr);

    // Takes the content and fills the group with it.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* m_content = nullptr;
    QWidget* m_edge;
};
