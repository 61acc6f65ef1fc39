/*
 * Presets the kit's banner for errors and reads text() back from its label, so no second copy is
 * kept.
 */
#include "kit/feedback/ErrorBanner.h"

#include "kit/Theme.h"

#include "kit/controls/Label.h"

ErrorBanner::ErrorBanner(const QString& text, QWidget* parent)
    : PGBanner(Look::Error, text, Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"), std::nullopt, {},
               parent)
{
    label()->setObjectName(QStringLiteral("errorText"));
}

QString ErrorBanner::text() const { return label()->text(); }
