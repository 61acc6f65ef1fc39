#pragma once

#include <QMap>
#include <QString>

#include <functional>
#include <initializer_list>

class PGButton;
class QWidget;
class StatusLine;
struct SettingsForm;

// What the Settings tab's sections share: their Save buttons and result
// lines, by section key (made here so that one pass shows which save runs and
// what each section's last action said), and the row their fields sit in.
class SettingsParts {
public:
    PGButton* button(const QString& key, const QString& title, std::function<void()> action);
    StatusLine* line(const QString& key);

    PGButton* buttonFor(const QString& key) const { return m_buttons.value(key); }
    StatusLine* lineFor(const QString& key) const { return m_lines.value(key); }

    // The running section's button shows its spinner; all wait while any runs.
    void refresh(const SettingsForm& f) const;

    // Fields side by side, sharing the width.
    static QWidget* row(std::initializer_list<QWidget*> items, int spacing = 8);

private:
    QMap<QString, PGButton*> m_buttons;
    QMap<QString, StatusLine*> m_lines;
};
