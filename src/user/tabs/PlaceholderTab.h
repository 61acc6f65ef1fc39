#pragma once

#include "user/drawer/TabView.h"

class QLabel;

// A tab whose screen is not built yet: its name and the node's path.
class PlaceholderTab : public TabView {
    Q_OBJECT
public:
    PlaceholderTab(const QString& title, const TabContext& ctx, Session* session, QWidget* parent = nullptr);

    QString title() const { return m_title; }

protected:
    void contextChanged() override;

private:
    QString m_title;
    QLabel* m_path;
};
