#pragma once

#include "core/create/CreateMenuModel.h"

#include <QHash>
#include <QWidget>

class CMPage;
class CMHairline;
class StatusLine;

// The create menu: the floating panel the canvas opens where the user right
// clicked. It shows the page of its model, the error line under it, is 320
// px wide at the page's height, and closes through `onClose` on Escape (on
// every page, also while a creation runs).
class CreateMenuView : public QWidget {
    Q_OBJECT
public:
    static constexpr int Width = 320;

    CreateMenuView(Session* session, const Workspace& workspace, QPointF at, CreateMenuModel::OnCreated onCreated,
                   std::function<void()> onClose, QWidget* parent = nullptr);
    ~CreateMenuView() override;

    CreateMenuModel* model() const { return m_model; }
    // A further right click: the new point, everything else kept.
    void setAt(QPointF at) { m_model->setAt(at); }
    QPointF at() const { return m_model->at(); }

    // The page widget of a view (built on first use).
    CMPage* page(CMView view);
    CMPage* currentPage() const { return m_current; }
    StatusLine* errorLine() const { return m_errorLine; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void sync();
    void pageChanged();

    CreateMenuModel* m_model;
    QHash<int, CMPage*> m_pages;
    CMPage* m_current = nullptr;
    QWidget* m_errorBox;
    StatusLine* m_errorLine;
    class QVBoxLayout* m_pageBox;
    QMetaObject::Connection m_keepFocus;
};
