#pragma once

#include "user/servers/HitList.h"

#include <QPointer>

class ServersModel;
class Session;
class TaskBlock;

// The SSH runner targets as painted rows: who and where each one is, the
// Test button, delete (after a confirmation) and the open/close toggle; the
// open target's test banner and deploy-task block sit under its line.
class ServerList : public HitList {
    Q_OBJECT
public:
    static constexpr int HeaderHeight = 50;

    ServerList(Session* session, ServersModel* model, QWidget* parent = nullptr);
    void refresh(); // the model changed
    TaskBlock* block() const { return m_block; }

protected:
    int layoutRows(int width, QList<Hit>* hits) const override;
    void placeChildren() override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int bannerHeight(int width, const QString& serverId) const;
    int blockHeight(int width) const;
    void confirmDelete(const QString& id, const QString& name);

    QPointer<Session> m_session;
    ServersModel* m_model;
    TaskBlock* m_block = nullptr;
    QString m_blockFor;
    int m_hover = -1;
};
