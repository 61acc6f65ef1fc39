#pragma once

#include "core/records/mesh/MeshKeys.h"
#include "core/records/mesh/MeshNetwork.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class Session;

// The add-a-device wizard without its widgets: three steps (choose a
// template, fill the form, the made key shown once), the policy's tags and
// the members loaded one after the other, the create request, and the close
// rule. The made key lives only here and goes with the wizard.
class KeyWizardModel : public QObject {
    Q_OBJECT
public:
    enum class Step { Choose, Form, Done };

    struct Template {
        QString id;
        QString title;
        QString text;
        QString facts;
        QString icon;
        QStringList tags;
        int days;
        bool approval;
    };
    static const QList<Template>& templates();

    static constexpr int MaxLabel = 80; // user-perceived characters

    KeyWizardModel(Session* session, QString slug, QString pendingTag, QObject* parent = nullptr);

    Step step() const { return m_step; }
    QString templateId() const { return m_template; }
    const Template& tpl() const;
    QString label() const { return m_label; }
    QStringList tags() const { return m_tags; }
    int days() const { return m_days; }
    bool approval() const { return m_approval; }
    QString forUserId() const { return m_forUserId; }
    const std::optional<QStringList>& tagOptions() const { return m_tagOptions; }
    const QList<PGMeshMember>& members() const { return m_members; }
    bool busy() const { return m_busy; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<PGCreatedKey>& created() const { return m_created; }
    bool saved() const { return m_saved; }
    bool reveal() const { return m_reveal; }
    bool valid() const;
    bool dismissible() const { return !(m_step == Step::Done && !m_saved); }

    // The policy's tags, then the members. Once.
    void start();
    void choose(const Template& t);
    void back();
    void setLabel(const QString& label); // keeps the first 80 characters
    void setTags(const QStringList& tags);
    void setApproval(bool on);
    void setForUserId(const QString& id);
    // Sets the days from typed text (see daysFrom) and returns them.
    int setDaysText(const QString& text);
    void setDays(int days);
    void setSaved(bool saved);
    void setReveal(bool reveal);

    // The create request's body for the state now.
    QJsonObject body() const;
    void create();
    // Cancel and Done: false (and maybe a toast) while the wizard must stay.
    bool close();

    // The days typed in: numeric characters only, read as ASCII decimal
    // (anything else, empty or out of range: 1), clamped to 1..90.
    static int daysFrom(const QString& text);
    // The first `max` user-perceived characters.
    static QString firstCharacters(const QString& text, int max);
    // The key masked in a command while it is hidden.
    static std::optional<QString> masked(const std::optional<QString>& text, const QString& key, bool reveal);
    QString keyText() const; // the key, or 32 bullets while hidden
    QString warning() const; // "Copy the key now…"
    QString validLine() const;

    static const QString NullReplyText;

signals:
    void changed();
    void closed();

private:
    // The tags of the policy are in: the wizard offers them, then reads the
    // members a key can be made for.
    void tagsRead(const QStringList& options);
    QPointer<Session> m_session;
    QString m_slug;
    QString m_pendingTag;
    bool m_started = false;
    Step m_step = Step::Choose;
    QString m_template = QStringLiteral("warehouse");
    QString m_label;
    QStringList m_tags;
    int m_days = 90;
    bool m_approval = false;
    QString m_forUserId;
    std::optional<QStringList> m_tagOptions;
    QList<PGMeshMember> m_members;
    bool m_busy = false;
    std::optional<QString> m_error;
    std::optional<PGCreatedKey> m_created;
    bool m_saved = false;
    bool m_reveal = false;
};
