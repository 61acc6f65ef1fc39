#pragma once

#include <QScrollArea>

class QVBoxLayout;

// The scrolling column of a drawer tab: its items leading-aligned, 12 px
// apart, 16 px from every edge, as wide as the view.
class TabScroll : public QScrollArea {
    Q_OBJECT
public:
    explicit TabScroll(QWidget* parent = nullptr);

    void addWidget(QWidget* w);
    void addLayout(QLayout* layout);
    QVBoxLayout* column() const { return m_column; }
    QWidget* page() const { return m_page; }

private:
    QWidget* m_page;
    QVBoxLayout* m_column;
};
