#pragma once

#include "user/drawer/DrawerTab.h"
#include "user/drawer/TabContext.h"

#include <QWidget>

#include <functional>

class Label;
class PGMiniButton;
struct SCOverviewModel;

// The Overview's notice for a service running at its CPU limit; hidden when
// neither the service record nor the canvas node carries a saturation moment.
class OverviewCpuNotice : public QWidget {
    Q_OBJECT
public:
    OverviewCpuNotice(const TabContext& ctx, std::function<void(DrawerTab)> open, QWidget* parent = nullptr);

    void show(const SCOverviewModel& m, const TabContext& ctx);
    QString text() const;
    PGMiniButton* addCpuButton() const { return m_add; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Label* m_text;
    PGMiniButton* m_add = nullptr;
};
