#pragma once

#include "core/API.h"
#include "core/records/previews/SCPreviewDomain.h"

#include <QFrame>
#include <QSet>

#include <functional>
#include <optional>

class QAbstractButton;
class Label;
class QScrollArea;
class QVBoxLayout;
class SCSpinner;
class Empty;
class StatusLine;

// The small popover of a preview's domains (at most five): it lists them
// when it opens, opens one in the browser, deletes one after an inline
// confirmation, and hands adding back to its host (`onAdd`). The preview's
// main domain is marked and cannot be deleted here. Deletes are owned by
// `owner` (a long-lived object) so they finish after the popover closed.
class SCPreviewDomainsPopover : public QFrame {
    Q_OBJECT
public:
    static constexpr int Limit = 5;

    // `preview`: the preview's path ("<service>/previews/<n>").
    SCPreviewDomainsPopover(const API& api, const ApiPath& preview, QObject* owner, std::function<void()> onAdd,
                            QWidget* parent = nullptr);

    // Shows the popover below `anchor` (a popup window).
    void popUp(QWidget* anchor);
    // Shows the popover below `anchor`, a rectangle of `host` (a painted button).
    void popUp(QWidget* host, const QRect& anchor);

    // The actions, as the buttons run them.
    void askDelete(const QString& id);
    void cancelDelete();
    void remove(const SCPreviewDomain& d);

    bool isLoading() const { return m_loading; }
    QList<SCPreviewDomain> domains() const { return m_domains; }
    std::optional<QString> confirmDelete() const { return m_confirmDelete; }
    std::optional<QString> error() const { return m_err; }
    bool isDeleting(const QString& id) const { return m_deleting.contains(id); }
    QString countText() const;
    QAbstractButton* addButton() const { return m_add; }
    // A button of one domain's item: "open", "delete", "confirm", "cancel".
    QAbstractButton* itemButton(const QString& id, const QString& name) const;

signals:
    void closed();

protected:
    void hideEvent(QHideEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void load();
    void redraw();
    QWidget* item(const SCPreviewDomain& d, QWidget* parent);

    API m_api;
    ApiPath m_preview;
    QObject* m_owner;
    std::function<void()> m_onAdd;
    QList<SCPreviewDomain> m_domains;
    bool m_loading = true;
    std::optional<QString> m_confirmDelete;
    std::optional<QString> m_err;
    QSet<QString> m_deleting; // ids whose delete runs

    Label* m_count;
    QAbstractButton* m_add;
    SCSpinner* m_spinner;
    QScrollArea* m_scroll;
    QWidget* m_items = nullptr;
    Empty* m_empty;
    StatusLine* m_errLine;
};
