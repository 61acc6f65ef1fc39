#pragma once

#include "kit/PaintedRows.h"
#include "user/servers/WrappedText.h"

#include <QHash>
#include <QPointer>

class ServersModel;
class Session;
class TaskBlock;

// The SSH runner targets as painted rows (one row a target, laid out and
// painted only where it is seen): who and where each one is, the Test
// button, delete (after a confirmation) and the open/close toggle; the open
// target's test banner and deploy-task block sit under its line.
class ServerList : public PaintedRows {
    Q_OBJECT
public:
    static constexpr int HeaderHeight = 50;

    ServerList(Session* session, ServersModel* model, QWidget* parent = nullptr);
    void refresh(); // the model changed
    // One target's row changed (its test, its task count): that row only.
    void refreshRow(const QString& serverId);
    TaskBlock* block() const { return m_block; }
    int hoveredRow() const { return m_hover; }

protected:
    int rowCount() const override;
    int rowHeight(int row) const override;
    QList<Part> partsOf(int row, int width) const override;
    int partCount(int row) const override;
    void paintRow(QPainter& p, int row, const QRect& rect) override;
    void pressed(int row, int part) override;

    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum PartIndex { Toggle, Endpoint, Test, Delete, Chevron, Banner };
    void relayout();
    void placeBlock();
    int bannerHeight(int width, const QString& serverId) const;
    // The wrapped message of a target's test banner, laid out once per
    // message and width.
    const WrappedText& bannerText(const QString& serverId) const;
    int blockHeight(int width) const;
    int rowOf(const QString& serverId) const;
    void confirmDelete(const QString& id, const QString& name);

    QPointer<Session> m_session;
    ServersModel* m_model;
    TaskBlock* m_block = nullptr;
    QString m_blockFor;
    mutable QHash<QString, WrappedText> m_bannerTexts; // by target
    int m_hover = -1;
};
