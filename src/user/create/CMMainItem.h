#pragma once

#include "user/create/CMRowButton.h"

#include <optional>

// One entry of the menu's main page: icon, title with an optional shield
// badge, a wrapping subtitle and a chevron.
class CMMainItem : public CMRowButton {
    Q_OBJECT
public:
    CMMainItem(const QString& title, const std::optional<QString>& badge, const QString& subtitle, QWidget* icon,
               QWidget* parent = nullptr);

    QString title() const { return m_title; }
    std::optional<QString> badge() const { return m_badge; }

private:
    QString m_title;
    std::optional<QString> m_badge;
};
