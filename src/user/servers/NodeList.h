#pragma once

#include "core/records/servers/OwnNodeRecords.h"
#include "kit/PaintedRows.h"
#include "user/servers/WrappedText.h"

#include <QHash>

class OwnNodesModel;
class Label;

// The user's own machines as painted rows: status dot, name and address,
// resources and counts, the agent version with its auto-update switch, the
// detach control (trash, then "Detach?" with "Detach" and cancel), and the
// agent warnings under the line (their commands in code type). The warnings
// are selectable: the warning under the pointer is shown by one selectable
// label laid over it (one label however many rows), which stays while it
// holds a selection.
class NodeList : public PaintedRows {
    Q_OBJECT
public:
    // The manual upgrade of an agent older than automatic updates.
    static const QString UpgradeCommand;

    explicit NodeList(OwnNodesModel* model, QWidget* parent = nullptr);
    void refresh();

    // The warnings a node shows under its line, in order, as plain text.
    static QStringList warnings(const PGOwnNode& node);
    // The selectable label laid over the warning under the pointer (hidden
    // while the pointer has not been over one).
    Label* selectableWarning() const { return m_selectable; }

protected:
    int rowCount() const override;
    int rowHeight(int row) const override;
    int partCount(int row) const override;
    QList<Part> partsOf(int row, int width) const override;
    void paintRow(QPainter& p, int row, const QRect& rect) override;
    void pressed(int row, int part) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    enum class Action { None, Toggle, Detach, Cancel, Ask };
    struct Warning {
        QString plain;    // what a screen reader reads and what the layout measures
        QString markdown; // the built-in texts with their inline formatting; empty: plain
        bool updateError = false;
    };
    static QList<Warning> warningsOf(const PGOwnNode& node);
    // The built-in warning of an agent older than automatic updates (Markdown).
    static const QString& predatesUpdates();
    // The warning over an agent's update error, as far as it is shown.
    static QString updateErrorText(const QString& error);
    // The height of a built-in warning laid out `width` px wide.
    int builtInHeight(const QString& markdownText, int width) const;
    struct Geometry {
        int height = 0;
        QRect dot, name, host, resources, counts, agent, toggle, detachLabel, detach, cancel, trash;
        QList<QRect> warnings;
    };
    Geometry geometry(const PGOwnNode& node, int width) const;
    QList<Action> actions(const PGOwnNode& node) const;
    // The text of a warning (without the update error's symbol) in the row's coordinates.
    static QRect warningText(const Warning& w, const QRect& r);
    // Lays the selectable label over warning `warning` of `row` (hides it for -1).
    void showSelectable(int row, int warning);
    // Keeps the label on its warning after the rows changed (hides it when
    // the warning is gone).
    void placeSelectable();

    OwnNodesModel* m_model;
    // Each node's agent update error, laid out once per text and width.
    mutable QHash<QString, WrappedText> m_errorTexts;
    mutable int m_builtInWidth = -1;
    mutable QHash<QString, int> m_builtInHeights;
    Label* m_selectable = nullptr;
    QString m_overNode; // the node and warning the label is over
    int m_overWarning = -1;
};
