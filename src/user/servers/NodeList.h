#pragma once

#include "core/records/servers/OwnNodeRecords.h"
#include "kit/PaintedRows.h"

class OwnNodesModel;

// The user's own machines as painted rows: status dot, name and address,
// resources and counts, the agent version with its auto-update switch, the
// detach control (trash, then "Detach?" with "Detach" and cancel), and the
// agent warnings under the line (their commands in code type, the manual
// upgrade command copyable).
class NodeList : public PaintedRows {
    Q_OBJECT
public:
    // The manual upgrade of an agent older than automatic updates.
    static const QString UpgradeCommand;

    explicit NodeList(OwnNodesModel* model, QWidget* parent = nullptr);
    void refresh();

    // The warnings a node shows under its line, in order, as plain text.
    static QStringList warnings(const PGOwnNode& node);

protected:
    int rowCount() const override;
    int rowHeight(int row) const override;
    QList<Part> partsOf(int row, int width) const override;
    void paintRow(QPainter& p, int row, const QRect& rect) override;
    void pressed(int row, int part) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Action { None, Toggle, Detach, Cancel, Ask, CopyUpgrade };
    struct Warning {
        QString plain;    // what a screen reader reads and what the layout measures
        QString markdown; // the built-in texts with their inline formatting; empty: plain
        bool updateError = false;
    };
    static QList<Warning> warningsOf(const PGOwnNode& node);
    struct Geometry {
        int height = 0;
        QRect dot, name, host, resources, counts, agent, toggle, detachLabel, detach, cancel, trash, copyUpgrade;
        QList<QRect> warnings;
    };
    Geometry geometry(const PGOwnNode& node, int width) const;
    QList<Action> actions(const PGOwnNode& node) const;

    OwnNodesModel* m_model;
};
