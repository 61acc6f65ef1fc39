#pragma once

#include <QMenu>

// The one pop-up menu. It holds the slice of each of its items' texts
// (ShownText::held: the first and the last thousand characters), however an
// item was added or changed later, so an item named after something of
// megabytes is laid out and read aloud at the cost of a short one. Outside
// the kit every menu is made as one of these (the layer check refuses
// `new QMenu` there); a submenu's own title is an item of its parent.
class Menu : public QMenu {
    Q_OBJECT
public:
    explicit Menu(QWidget* parent = nullptr);
    explicit Menu(const QString& title, QWidget* parent = nullptr);

protected:
    void actionEvent(QActionEvent* event) override;
};
