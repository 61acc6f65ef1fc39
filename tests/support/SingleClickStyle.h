#pragma once

#include <QProxyStyle>

// A style that activates list items on one click, as KDE's platform theme does
// under the desktop's default single-click setting: one click then emits both
// `clicked` and `activated`.
class SingleClickStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override
    {
        if (hint == QStyle::SH_ItemView_ActivateItemOnSingleClick)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
