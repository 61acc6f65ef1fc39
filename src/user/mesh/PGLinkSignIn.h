#pragma once

#include "core/records/mesh/MeshNetwork.h"
#include "kit/frames/PGPanel.h"

#include <functional>

class MeshLinkSignIn;
class PGButton;
class PGSelect;
class QLineEdit;
class Session;

// "Sign in a device for someone": the link a device shows, the member it
// will belong to, and "Sign in". The outcome is told by the toast.
class PGLinkSignIn : public PGPanel {
    Q_OBJECT
public:
    PGLinkSignIn(Session* session, const QString& slug, std::function<void()> onDone, QWidget* parent = nullptr);

    void setMembers(const QList<PGMeshMember>& members);
    MeshLinkSignIn* model() const { return m_model; }
    QLineEdit* linkField() const { return m_url; }
    PGSelect* memberChooser() const { return m_member; }
    PGButton* signInButton() const { return m_button; }

private:
    void render();

    MeshLinkSignIn* m_model;
    std::function<void()> m_onDone;
    QList<PGMeshMember> m_members;
    QLineEdit* m_url;
    PGSelect* m_member;
    PGButton* m_button;
};
