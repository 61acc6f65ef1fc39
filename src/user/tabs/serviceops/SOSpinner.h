#pragma once

#include "kit/feedback/LoadingRow.h"

// The kit's loading row with a 14 px spinner and a muted line of text,
// centred across the full width with 30 px above and below.
class SOSpinner : public LoadingRow {
    Q_OBJECT
public:
    explicit SOSpinner(const QString& text, QWidget* parent = nullptr);
    QString text() const { return LoadingRow::text().value_or(QString()); }
};
