#pragma once

#include "core/records/servers/OwnNodeRecords.h"
#include "user/servers/HitList.h"

class OwnNodesModel;

// The user's own machines as painted rows: status dot, name and address,
// resources and counts, the agent version with its auto-update switch, the
// detach control (trash, then "Detach?" with "Detach" and cancel), and the
// agent warnings under the line.
class NodeList : public HitList {
    Q_OBJECT
public:
    explicit NodeList(OwnNodesModel* model, QWidget* parent = nullptr);
    void refresh() { relayout(); }

    // The warnings a node shows under its line, in order.
    static QStringList warnings(const PGOwnNode& node);

protected:
    int layoutRows(int width, QList<Hit>* hits) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Geometry {
        int height = 0;
        QRect dot, name, host, resources, counts, agent, toggle, detachLabel, detach, cancel, trash;
        QList<QRect> warnings;
    };
    Geometry geometry(const PGOwnNode& node, int top, int width) const;

    OwnNodesModel* m_model;
};
