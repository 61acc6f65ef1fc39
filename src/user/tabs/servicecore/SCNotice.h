#pragma once

#include "kit/feedback/PGBanner.h"

// A tinted notice box: the kit's banner in its Notice look, an icon in `tone`
// beside a wrapping text.
class SCNotice : public PGBanner {
    Q_OBJECT
public:
    SCNotice(const QString& text, const QString& icon, const QColor& tone, QWidget* parent = nullptr);

    QString text() const;
};
