#include "core/paths/WorkspacePaths.h"

#include "core/API.h"

QString WorkspacePaths::list() { return QStringLiteral("/projects"); }
QString WorkspacePaths::workspace(const QString& slug) { return list() + QLatin1Char('/') + API::seg(slug); }
QString WorkspacePaths::deleteCode(const QString& slug) { return workspace(slug) + QStringLiteral("/delete-code"); }
QString WorkspacePaths::pin(const QString& slug) { return workspace(slug) + QStringLiteral("/pin"); }
QString WorkspacePaths::leave(const QString& slug) { return workspace(slug) + QStringLiteral("/leave"); }
