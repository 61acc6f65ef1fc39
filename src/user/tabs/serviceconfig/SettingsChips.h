#pragma once

#include <QList>
#include <QWidget>

class ElideLabel;
class ColorDot;
class SettingsModel;

// The Settings tab's summary at the top: five chips (auto deploy, PR
// previews, region, health check, registry) with their current values.
class SettingsChips : public QWidget {
    Q_OBJECT
public:
    explicit SettingsChips(const SettingsModel* model, QWidget* parent = nullptr);

    void refresh();

private:
    struct Chip {
        ElideLabel* value;
        ColorDot* dot;
    };
    const SettingsModel* m;
    QList<Chip> m_chips;
};
