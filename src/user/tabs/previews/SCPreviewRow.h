#pragma once

#include "core/records/previews/SCPreview.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class SCExpiryBadge;

// One preview in the PR Previews list: its icon, title, status badge, PR
// title, branch and commit, then the wrapping row of its actions. The row
// owns no state: the tab builds it from its own and hears the presses.
// Buttons are named for tests and tools: "env", "domains", "extend",
// "open", "viewPr", "merge", "createPr", "redeploy", "delete".
class SCPreviewRow : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> env;
        std::function<void()> domains;
        std::function<void()> extend;
        std::function<void()> open;
        std::function<void()> viewPr;
        std::function<void()> merge;
        std::function<void()> createPr;
        std::function<void()> redeploy;
        std::function<void()> remove;
    };

    // `busy`: this preview's own action runs (its acting buttons are off).
    SCPreviewRow(const SCPreview& preview, bool busy, const Actions& actions, QWidget* parent = nullptr);

    qint64 prNumber() const { return m_prNumber; }
    QAbstractButton* button(const QString& name) const; // nullptr when not shown
    SCExpiryBadge* expiryBadge() const { return m_expiry; }
    QString titleText() const;
    QString badgeText() const;

private:
    qint64 m_prNumber;
    SCExpiryBadge* m_expiry = nullptr;
};
