/*
 * Fixes the banner's look to Notice and reads the text back from its label.
 */
#include "user/tabs/servicecore/SCNotice.h"

#include "kit/controls/Label.h"

SCNotice::SCNotice(const QString& text, const QString& icon, const QColor& tone, QWidget* parent)
    : PGBanner(Look::Notice, text, tone, icon, std::nullopt, {}, parent)
{
}

QString SCNotice::text() const { return textLabel()->text(); }
