#pragma once

#include "core/records/Workspace.h"

#include <QPointF>
#include <QWidget>

#include <functional>

// Stands in for the create menu until the create-menu subsystem installs its
// own (CanvasView::setCreateMenuFactory): a panel 320 wide at the clicked
// point that says what will appear there. Escape closes it.
class CreateMenuPlaceholder : public QWidget {
    Q_OBJECT
public:
    static constexpr int Width = 320;

    CreateMenuPlaceholder(const Workspace& workspace, QPointF at,
                          std::function<void(const QString&, QPointF)> onCreated, std::function<void()> onClose,
                          QWidget* parent = nullptr);

    QPointF at() const { return m_at; }
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QPointF m_at;
    std::function<void(const QString&, QPointF)> m_onCreated;
    std::function<void()> m_onClose;
};
