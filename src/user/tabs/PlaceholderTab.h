#pragma once

#include "user/drawer/TabView.h"

class Label;

// A drawer tab the app does not offer: its name and one sentence saying so.
class PlaceholderTab : public TabView {
    Q_OBJECT
public:
    PlaceholderTab(const QString& title, const QString& notOffered, const TabContext& ctx, Session* session,
                   QWidget* parent = nullptr);

    QString title() const { return m_title; }
    Label* message() const { return m_message; }

private:
    QString m_title;
    Label* m_message;
};
