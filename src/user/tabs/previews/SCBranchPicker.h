#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;
class PGMiniButton;
struct PreviewsModel;

// The panel under the PR Previews header that starts a preview of any
// branch: a name field, a menu of the repository's branches (when the list
// is known) and "Deploy". It shows the tab's state and reports edits; the
// tab owns the requests.
class SCBranchPicker : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString&)> input; // the field was edited (or a branch picked)
        std::function<void()> deploy;
    };
    SCBranchPicker(Actions actions, QWidget* parent = nullptr);

    void showState(const PreviewsModel& m);

    QLineEdit* field() const { return m_field; }
    QToolButton* menuButton() const { return m_menu; }
    PGMiniButton* deployButton() const { return m_deploy; }
    QStringList menuEntries() const { return m_entries; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Actions m_actions;
    QLineEdit* m_field;
    QToolButton* m_menu;
    PGMiniButton* m_deploy;
    QStringList m_entries;
};
