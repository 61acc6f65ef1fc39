/*
 * Owns the explorer's model and decides which windows show it: the view in the tab, a second view
 * in a fullscreen sheet, and the insert sheet. The views ask for fullscreen through their
 * toggleFullscreen callbacks, while the insert sheet follows the model's inserting flag through
 * showInserting. Both sheets are held in guarded pointers, which double as the record of what is
 * open.
 */
#include "user/tabs/explorer/ExplorerTab.h"
#include "kit/ShownText.h"

#include "core/Session.h"
#include "core/database/DBEngine.h"
#include "core/database/DBStudioModel.h"
#include "kit/Theme.h"
#include "user/tabs/explorer/DBInsertSheet.h"
#include "user/tabs/explorer/DBStudioView.h"

#include <QDialog>
#include <QVBoxLayout>

namespace {

// The fullscreen sheet: Escape and the window's close button end it the same
// way "Exit" does.
class FullscreenSheet : public QDialog {
public:
    FullscreenSheet(std::function<void()> onClose, QWidget* parent) : QDialog(parent), m_onClose(std::move(onClose))
    {
    }

protected:
    // QDialog's own reject is not called: the callback hides and deletes the sheet, so each way
    // out runs through setFullscreen(false).
    void reject() override
    {
        if (m_onClose)
            m_onClose();
    }

private:
    std::function<void()> m_onClose;
};

} // namespace

ExplorerTab::ExplorerTab(const TabContext& context, Session* session, QWidget* parent)
    : TabView(context, session, parent),
      m_model(new DBStudioModel(context.ref.path(), databaseType(context.node), session, this))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_view = new DBStudioView(m_model, session, false, this);
    m_view->toggleFullscreen = [this] { setFullscreen(true); };
    col->addWidget(m_view);
    connect(m_model, &DBStudioModel::insertingChanged, this, &ExplorerTab::showInserting);
}

ExplorerTab::~ExplorerTab()
{
    // The sheets are windows of their own; they go with the tab.
    delete m_insert.data();
    // Their parent is the window or another sheet, so Qt would not delete them with the tab. They
    // must go before the model, a child of the tab that they still use; deleting a null pointer
    // does nothing.
    delete m_sheet.data();
}

QString ExplorerTab::databaseType(const CanvasNode& node)
{
    return DBEngine::of(node);
}

ApiPath ExplorerTab::modelBase() const
{
    return m_model->base();
}

QString ExplorerTab::modelType() const
{
    return m_model->dbType();
}

void ExplorerTab::showEvent(QShowEvent* e)
{
    TabView::showEvent(e);
    if (!m_model->tablesLoaded())
        m_model->loadTables(session()->api());
}

void ExplorerTab::setFullscreen(bool on)
{
    if (on == isFullscreen())
        return;
    if (!on) {
        // The members are cleared first, so isFullscreen() is already false if hiding leads back
        // here. Deletion is deferred because the call can come from the sheet's own button or its
        // reject, which are still running.
        QDialog* sheet = m_sheet;
        m_sheet = nullptr;
        m_fullView = nullptr;
        sheet->hide();
        sheet->deleteLater();
        return;
    }
    auto* sheet = new FullscreenSheet([this] { setFullscreen(false); }, window());
    ShownText::setWindowTitle(sheet, QStringLiteral("Data Explorer"));
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setMinimumSize(1000, 640);
    sheet->resize(1200, 760);
    sheet->setAutoFillBackground(true);
    Theme::setBackground(sheet, Theme::surface());
    auto* col = new QVBoxLayout(sheet);
    col->setContentsMargins(0, 0, 0, 0);
    auto* view = new DBStudioView(m_model, session(), true, sheet);
    view->toggleFullscreen = [this] { setFullscreen(false); };
    col->addWidget(view);
    m_sheet = sheet;
    m_fullView = view;
    sheet->open();
}

void ExplorerTab::showInserting()
{
    if (!m_model->inserting()) {
        // The same order as for the fullscreen sheet: forget it, hide it, delete it later.
        if (DBInsertSheet* s = m_insert) {
            m_insert = nullptr;
            s->hide();
            s->deleteLater();
        }
        return;
    }
    if (m_insert)
        return;
    // The fullscreen sheet is window-modal and blocks the window below it, so while it is open the
    // insert sheet must be attached to it to take input.
    QWidget* over = m_sheet ? static_cast<QWidget*>(m_sheet.data()) : window();
    m_insert = new DBInsertSheet(m_model, session(), over);
    m_insert->open();
}
