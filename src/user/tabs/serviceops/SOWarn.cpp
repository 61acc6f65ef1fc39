/*
 * Configures PGBanner as a warning; text() reads the banner's own label, so no copy is kept.
 */
#include "user/tabs/serviceops/SOWarn.h"

#include "kit/Theme.h"

#include "kit/controls/Label.h"

SOWarn::SOWarn(const QString& text, const QString& symbol, QWidget* parent)
    : PGBanner(Look::Warning, text, Theme::warn(), symbol, std::nullopt, {}, parent)
{
}

QString SOWarn::text() const { return textLabel()->text(); }
