#pragma once

#include "kit/feedback/PGBanner.h"

// A warning note: the kit's banner in its Warning look, the symbol and the
// wrapped text in the warning tone on a faint warning fill with a thin border
// (radius 8), full width.
class SOWarn : public PGBanner {
    Q_OBJECT
public:
    SOWarn(const QString& text, const QString& symbol, QWidget* parent = nullptr);
    QString text() const;
};
