#pragma once

#include "kit/ScrollRows.h"

#include <QStringList>

#include <functional>

// The collaborators and pending invitations of a repository, painted in a
// scrolling list (kit/ScrollRows): the lists are GitHub's, so only the rows
// in view are laid out, painted and told to assistive technology. A row is
// the login (an invitation with a clock before it and "pending" after it)
// followed by its trash button ("Remove", or "Cancel invite").
class SFCollaboratorRows : public ScrollRows {
    Q_OBJECT
public:
    static constexpr int LineH = 26;
    static constexpr int Gap = 2;

    explicit SFCollaboratorRows(std::function<void(const QString&)> onRemove, QWidget* parent = nullptr);

    // The collaborators, then the invitations. The current row (known by
    // its login and whether it is an invitation) and the rows in view stay
    // over a reload.
    void setRows(QStringList collaborators, QStringList invitations);

    QString login(int row) const;
    bool isInvitation(int row) const { return row >= m_collabs.size(); }
    // The name of a row's trash button.
    QString removeName(int row) const;

protected:
    int rowCount() const override { return int(m_collabs.size() + m_invites.size()); }
    int rowHeight(int row) const override { return row > 0 ? LineH + Gap : LineH; }
    QList<Part> partsOf(int row, int width) const override;
    void paintRow(QPainter& p, int row, const QRect& rect) override;
    void pressed(int row, int part) override;

private:
    int indexOf(const QString& login, bool invitation) const;

    QStringList m_collabs;
    QStringList m_invites;
    std::function<void(const QString&)> m_onRemove;
};
