#pragma once

#include <QLabel>

// A centred empty-state line in the faint colour.
class Empty : public QLabel {
    Q_OBJECT
public:
    explicit Empty(const QString& text = {}, QWidget* parent = nullptr);
};
