#pragma once

#include "user/people/PeopleRowsView.h"

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>


// The people of the members panel, painted: the owner, the members, then
// (when there are any) the "Pending invites" label and the pending
// invitations. Each person row draws the square avatar with the initial
// (dashed for an invitation), the name with "you" for the signed-in user,
// the second line with the meta text and the two-factor badge, and at the
// right the row's controls: "Owner", a member's role chip and remove button
// (or the role as text), an invitation's "Invited" and cancel button.
//
// For assistive technology each person row is an item named by the person,
// its meta, badge and role as description, followed by its controls as
// buttons: the role chip (named by the role, its hint as description, it
// opens the role menu), "Remove <name>", "Cancel invite". The mouse, the
// keyboard (Up, Down, Home, End, Page Up, Page Down walk the rows, Left and
// Right a row's controls, Return or Space presses one) and assistive
// technology all press a control through the same code.
class SBPeopleRows : public PeopleRowsView {
    Q_OBJECT
public:
    struct Entry {
        enum class Kind { Owner, Member, InvitesLabel, Invite };
        Kind kind = Kind::Member;
        QString id; // the member's or the invitation's
        QString name;
        std::optional<QString> meta;
        std::optional<bool> twoFactor; // the badge; never for an invitation
        bool me = false;
        // A member the user may manage: the role chip and the remove button.
        bool manage = false;
        std::optional<QString> role;
        QStringList roleChoices; // the chip's menu, in order
        bool roleSaving = false; // the chip is saving: its spinner, and it is disabled
        bool busy = false;       // the member is being removed, or the invitation cancelled
        bool operator==(const Entry&) const = default;
    };

    struct Actions {
        std::function<void(const QString& memberId, const QString& role)> changeRole;
        std::function<void(const QString& memberId)> remove;
        std::function<void(const QString& inviteId)> cancel;
    };

    explicit SBPeopleRows(Actions actions, QWidget* parent = nullptr);

    // Shows `entries` in order; the keyboard's row and the rows in view stay
    // on their people.
    void setEntries(QList<Entry> entries);
    const QList<Entry>& entries() const { return m_entries; }
    const Entry* entry(int row) const;

    // The parts' names: the chip is named by the role it shows.
    static QString removeName(const QString& name) { return QStringLiteral("Remove ") + name; }
    static QString cancelName() { return QStringLiteral("Cancel invite"); }
    // The row of the member or invitation `id` (-1: none).
    int rowOfMember(const QString& id) const { return rowOfKey(QStringLiteral("m:") + id); }
    int rowOfInvite(const QString& id) const { return rowOfKey(QStringLiteral("i:") + id); }
    // The first row showing the person named `name` (-1: none).
    int rowNamed(const QString& name) const;
    // The part of `row` that is its role chip, remove or cancel button (-1: none).
    int chipPart(int row) const;
    int removePart(int row) const;
    int cancelPart(int row) const;
    // The texts of the row's second line: the meta, the badge ("2FA", "No
    // 2FA"); and its controls' text ("Owner", the role, "Invited").
    std::optional<QString> badge(int row) const;
    QString trailingText(int row) const;
    // The role menu opened last (none once it closed).
    QMenu* roleMenu() const { return m_menu; }

protected:
    int rowCount() const override { return int(m_entries.size()); }
    int rowHeight(int row) const override;
    QList<Part> partsOf(int row, int width) const override;
    int partCount(int row) const override;
    void paintRow(QPainter& p, int row, const QRect& rect) override;
    void pressed(int row, int part) override;

private:
    struct Layout {
        QRect avatar;
        QRect text;
        QRect chip;    // or the trailing text
        QRect button;  // remove or cancel
        QString trailing; // the text at the right ("Owner", a role, "Invited"); empty for a chip
    };
    Layout layoutOf(const Entry& e, const QRect& rect) const;
    void openMenu(int row);

    Actions m_actions;
    QList<Entry> m_entries;
    QPointer<QMenu> m_menu;
};
