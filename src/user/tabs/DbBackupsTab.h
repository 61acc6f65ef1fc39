#pragma once

#include "user/tabs/PlaceholderTab.h"

// The "Backups" tab. Its backups model is made once per build from the
// context's base path.
class DbBackupsTab : public PlaceholderTab {
    Q_OBJECT
public:
    DbBackupsTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);

    QString modelBase() const { return m_base; }

private:
    QString m_base;
};
