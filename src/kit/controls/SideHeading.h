#pragma once

#include <QLabel>

// A section heading of a sidebar: the text upper-cased, small
// and faint.
class SideHeading : public QLabel {
    Q_OBJECT
public:
    explicit SideHeading(const QString& text, QWidget* parent = nullptr);
};
