#pragma once

#include "kit/feedback/Tag.h"

#include <QString>

#include <optional>

// A network's status word as the kit's tag with a dot: the title in the
// status colour on a 12 % tint; the reason is its hover help.
class PGMeshStatusPill : public Tag {
    Q_OBJECT
public:
    PGMeshStatusPill(const QString& status, const std::optional<QString>& reason, QWidget* parent = nullptr);
    QString title() const { return text(); }
    QColor color() const { return toneColor(); }
};
