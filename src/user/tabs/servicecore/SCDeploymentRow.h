#pragma once

#include "core/records/servicecore/SCDeployment.h"
#include "kit/PaintedRows.h"
#include "kit/PerWidth.h"
#include "user/tabs/servicecore/SCDeployIcon.h"
#include "core/servicecore/SCDeploymentsModel.h"

#include <memory>

class QPainter;
class QWidget;

// One row of the deployment history, as SCDeploymentRows paints it: status
// icon, message and facts, badge, time and duration, "Logs", and "Roll back"
// / "Re-run" / "Compare". A hairline above it separates it from what comes
// before. The row owns no state: the tab builds it from its own.
class SCDeploymentRow {
public:
    enum class Button { Logs, Action };

    SCDeploymentRow(const SCDeployment& d, bool busy);

    // The fact row of a deployment: short hash, branch, author, environment,
    // in the base size minus 1.
    static QWidget* meta(const SCDeployment& d, qreal size, QWidget* parent);

    const SCDeployment& deployment() const { return m_d; }
    SCDeployIcon::Look look() const { return m_look; }
    QString messageText() const { return m_message; }
    QString badgeText() const { return m_badge.text.toUpper(); } // as shown
    QString actionText() const { return m_action; }
    bool actionEnabled() const { return !m_busy; }

    static int height();
    void paint(QPainter& p, const QRect& rect, qreal dpr) const;
    // The row, its texts, then Logs and the action button.
    QList<PaintedRows::Part> parts(int width) const;
    int partCount() const;
    // The button part `part` shows (none: not a button).
    std::optional<Button> buttonOf(int part) const;
    int partOf(Button b) const;
    // Where the status icon sits.
    QRect iconRect() const;

private:
    struct Geometry;
    // The layout for `width`, kept until another width is asked for.
    const Geometry& geometry(int width) const;
    Geometry layOut(int width) const;
    QStringList facts() const;

    SCDeployment m_d;
    bool m_busy;
    SCDeployIcon::Look m_look;
    QString m_message;
    SCDeploymentsModel::Badge m_badge;
    QString m_action;
    QString m_actionSymbol;
    QString m_when, m_took;
    PerWidth<Geometry> m_geometry;
};
