#pragma once

#include "core/records/mesh/MeshPolicy.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class Session;

// The add-a-rule sheet's state: templates and members (loaded once, one
// after the other), who / may reach / ports / note, the server's preview and
// the add. The server writes the rule into the policy; the client only
// collects the choices.
class MeshRuleModel : public QObject {
    Q_OBJECT
public:
    struct Opt {
        QString value;
        QString label;
        std::optional<QString> hint;
        bool operator==(const Opt&) const = default;
    };
    enum class PortMode { Https, All, Custom };
    static constexpr int NoteLimit = 160;
    // A policy of this many characters or more has its tags and groups read
    // on a worker (they are offered once known).
    static constexpr qsizetype AsideChars = 256 * 1024;

    MeshRuleModel(Session* session, QString slug, QString content, QString pendingTag,
                  std::function<void()> onAdded, QObject* parent = nullptr);

    const QList<PGRuleTemplate>& templates() const { return m_templates; }
    const QList<Opt>& people() const { return m_people; }
    const QStringList& src() const { return m_src; }
    const QStringList& dst() const { return m_dst; }
    PortMode mode() const { return m_mode; }
    const QString& custom() const { return m_custom; }
    const QString& note() const { return m_note; }
    const std::optional<PGRulePreview>& preview() const { return m_preview; }
    const std::optional<QString>& busy() const { return m_busy; }
    const std::optional<QString>& error() const { return m_error; }

    // Tags (without the pending tag) and groups of the policy, then people.
    QList<Opt> base() const;
    QList<Opt> whoOptions() const;
    QList<Opt> reachOptions() const;
    QString ports() const;
    bool ready() const;
    QJsonObject reqBody() const;

    void load();
    void use(const PGRuleTemplate& t);
    void setSrc(const QStringList& v);
    void setDst(const QStringList& v);
    void setMode(PortMode m);
    void setCustom(const QString& v);
    void setNote(const QString& v); // keeps the first 160 graphemes
    void runPreview();
    void save();

    // The multi-select chooser's rules.
    static QList<Opt> displayed(const QList<Opt>& options, const QStringList& selection);
    static QStringList toggled(const QStringList& selection, const QString& value);
    static QStringList added(const QStringList& selection, const QString& typed);
    // A preview diff line's tone: "+" ok, "-" bad, "@@" info; "+++", "---"
    // and the rest faint.
    enum class LineTone { Add, Del, Hunk, Faint };
    static LineTone lineTone(const QString& line);
    static QString summaryTail(const PGRulePreview& p); // " · adds a, b to tagOwners" or empty

signals:
    void changed();

private:
    void edited(); // any input changed: preview and error go

    QPointer<Session> m_session;
    QString m_slug;
    QString m_content;
    QString m_pendingTag;
    // The policy's tags (without the pending tag) and groups: the text is
    // read once, not on every look at the options (a policy can be
    // megabytes).
    QList<Opt> m_policyOpts;
    std::function<void()> m_onAdded;
    QList<PGRuleTemplate> m_templates;
    QList<Opt> m_people;
    QStringList m_src;
    QStringList m_dst;
    PortMode m_mode = PortMode::Https;
    QString m_custom;
    QString m_note;
    std::optional<PGRulePreview> m_preview;
    std::optional<QString> m_busy;
    std::optional<QString> m_error;
};
