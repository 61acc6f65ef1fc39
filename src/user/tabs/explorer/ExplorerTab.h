#pragma once

#include "core/paths/ApiPath.h"
#include "user/drawer/TabView.h"
#include "user/tabs/explorer/DBInsertSheet.h"
#include "user/tabs/explorer/DBStudioView.h"

#include <QPointer>

class DBStudioModel;
class QDialog;

// The "Data Explorer" tab of a database: one explorer model for the tab's
// life, shown in the drawer and, while fullscreen, a second time in a
// window-modal sheet over the same model. The tab loads the table list each
// time it is shown until one load has ended, and presents the insert-row
// sheet over whichever of its views is in front.
class ExplorerTab : public TabView {
    Q_OBJECT
public:
    ExplorerTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
    ~ExplorerTab() override;

    // The node's dbType in lower case; "postgresql" when it has none or the
    // node is not a database.
    static QString databaseType(const CanvasNode& node);

    ApiPath modelBase() const;
    QString modelType() const;

    DBStudioModel* model() const { return m_model; }
    DBStudioView* view() const { return m_view; }
    // The fullscreen sheet's view while it is open.
    DBStudioView* fullscreenView() const { return m_fullView; }
    QDialog* fullscreenSheet() const { return m_sheet; }
    DBInsertSheet* insertSheet() const { return m_insert; }
    bool isFullscreen() const { return m_sheet != nullptr; }
    void setFullscreen(bool on);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showInserting();

    DBStudioModel* m_model;
    DBStudioView* m_view;
    QPointer<QDialog> m_sheet;
    QPointer<DBStudioView> m_fullView;
    QPointer<DBInsertSheet> m_insert;
};
