#pragma once

#include "core/API.h"
#include "kit/frames/Card.h"

#include <QJsonObject>
#include <QStringList>

#include <optional>

class PGBanner;
class PGButton;
class PGSelect;
class SFCollaboratorRows;
class SFInput;

// Who may work on the service's GitHub repository: collaborators and pending
// invitations, an invite with a permission, and removal. The server does the
// GitHub work; the card names the repository by its address in every request.
class SFCollaborators : public Card {
    Q_OBJECT
public:
    static const QStringList& permissions();

    SFCollaborators(const API& api, const QString& repoUrl, QWidget* parent = nullptr);

    void load();
    void invite();
    // Asks, then removes (or withdraws the invitation of) `login`.
    void askRemove(const QString& login);
    void remove(const QString& login);

    QStringList collaborators() const { return m_collabs; }
    QStringList invitations() const { return m_invites; }
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    std::optional<QString> error() const { return m_err; }
    QString repoUrl() const { return m_repoUrl; }
    void setUsername(const QString& name);
    void setPermission(const QString& perm);
    SFInput* usernameField() const { return m_username; }
    PGButton* inviteButton() const { return m_invite; }
    SFCollaboratorRows* rows() const { return m_rows; }

signals:
    void changed();

private:
    void send(const QString& method, const QJsonObject& body, bool clearField);
    void refresh();
    void rebuildRows();

    API m_api;
    QString m_repoUrl;
    QStringList m_collabs;
    QStringList m_invites;
    bool m_loading = true;
    std::optional<QString> m_err;
    bool m_busy = false;
    QString m_perm = QStringLiteral("push");

    PGBanner* m_banner;
    QWidget* m_loadingRow;
    SFCollaboratorRows* m_rows;
    QWidget* m_empty;
    SFInput* m_username;
    PGSelect* m_permPicker;
    PGButton* m_invite;
};
