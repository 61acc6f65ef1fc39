/*
 * Turns a mesh status into a dotted tag, its title and tone from PGMesh::statusPill; without a
 * reason, plainTip gets an empty string.
 */
#include "user/mesh/PGMeshStatusPill.h"

#include "core/mesh/PGMesh.h"
#include "kit/ThemeTone.h"
#include "kit/feedback/PlainTip.h"

PGMeshStatusPill::PGMeshStatusPill(const QString& status, const std::optional<QString>& reason, QWidget* parent)
    : Tag(PGMesh::statusPill(status).title, Theme::color(PGMesh::statusPill(status).tone), Tag::dotted(), parent)
{
    setToolTip(plainTip(reason.value_or(QString())));
}
