/*
 * Lists a repository's collaborators and open invitations and lets the user invite or remove
 * people. Construction starts the first load; invites and confirmed removals both go through
 * send(), which reloads the lists after a success instead of editing them locally. The lists, the
 * error and the loading and busy flags are the shared state: code that changes them then calls
 * refresh(), which sets what is visible and enabled, and rebuildRows() when the lists change.
 */
#include "user/tabs/serviceconfig/SFCollaborators.h"
#include "kit/ShownText.h"

#include "core/Text.h"
#include "core/paths/GitHubPaths.h"
#include "core/records/serviceconfig/SFCardRecords.h"
#include "core/serviceconfig/SFNet.h"
#include "core/serviceconfig/SettingsForm.h"
#include "kit/Confirmer.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGSelect.h"
#include "kit/feedback/PGBanner.h"
#include "kit/feedback/LoadingRow.h"
#include "user/tabs/serviceconfig/SFCollaboratorRows.h"
#include "user/tabs/serviceconfig/SFHead.h"
#include "user/tabs/serviceconfig/SFInput.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

// On GitHub these run from least to most access. Each string is both the label in the picker and
// the value sent with an invite, so renaming one changes the request.
const QStringList& SFCollaborators::permissions()
{
    static const QStringList perms{QStringLiteral("pull"), QStringLiteral("triage"), QStringLiteral("push"),
                                   QStringLiteral("maintain"), QStringLiteral("admin")};
    return perms;
}

SFCollaborators::SFCollaborators(const API& api, const QString& repoUrl, QWidget* parent)
    : Card(std::nullopt, 14, parent), m_api(api), m_repoUrl(repoUrl)
{
    addContent(new SFHead(QStringLiteral("person.2"), QStringLiteral("Collaborators"), std::nullopt, Theme::ok()));
    m_banner = new PGBanner(QString(), Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"));
    addContent(m_banner);
    m_loadingRow = new LoadingRow(LoadingRow::busyLine(11, 6), QStringLiteral("Loading…"));
    addContent(m_loadingRow);
    // The lists are GitHub's: painted rows, only those in view built.
    m_rows = new SFCollaboratorRows([this](const QString& login) { askRemove(login); });
    addContent(m_rows);
    m_empty = Label::plain(QStringLiteral("No collaborators."), PGFont::system(11), Theme::faint(), nullptr);
    addContent(m_empty);

    auto* inviteRow = new QHBoxLayout;
    inviteRow->setSpacing(6);
    m_username = new SFInput(QStringLiteral("GitHub username"), false);
    connect(m_username, &QLineEdit::textEdited, this, [this] { refresh(); });
    // Return invites too, also while the button waits; an empty name does nothing.
    connect(m_username, &QLineEdit::returnPressed, this, [this] { invite(); });
    inviteRow->addWidget(m_username, 1);
    QList<PGSelect::Option> options;
    for (const QString& p : permissions())
        options.append({p, p});
    m_permPicker = new PGSelect(options, m_perm, 100);
    ShownText::setAccessibleName(m_permPicker, QStringLiteral("Permission"));
    connect(m_permPicker, &PGSelect::picked, this, [this](const QVariant& v) { m_perm = v.toString(); });
    inviteRow->addWidget(m_permPicker);
    m_invite = new PGButton(QStringLiteral("Invite"), PGButton::Kind::Ghost, [this] { invite(); });
    m_invite->setSymbol(QStringLiteral("plus"));
    inviteRow->addWidget(m_invite);
    body()->addLayout(inviteRow);
    addContent(Label::plain(QStringLiteral("Uses your connected GitHub token · you must have admin on the repo."),
                            PGFont::system(10), Theme::faint(), nullptr));
    // m_loading starts out true, so the still empty lists do not flash "No collaborators." before
    // the first load has begun.
    rebuildRows();
    refresh();
    load();
}

// Setting text from code does not emit textEdited, so the Invite button has to be brought up to
// date here.
void SFCollaborators::setUsername(const QString& name)
{
    m_username->setText(name);
    refresh();
}

// m_perm is what invite() sends and the picker only displays it, so both are set together.
void SFCollaborators::setPermission(const QString& perm)
{
    m_perm = perm;
    m_permPicker->setValue(perm);
}

void SFCollaborators::load()
{
    m_loading = true;
    m_err.reset();
    refresh();
    m_api.getAside<SFCollaboratorList>(GitHubPaths::collaborators(m_repoUrl), this,
                                   [this](const Result<SFCollaboratorList>& r) {
                                       if (r.isCancelled())
                                           return;
                                       if (r.ok()) {
                                           // Cleared first, so a reload replaces the names instead
                                           // of adding them a second time; a list absent from the
                                           // reply counts as empty.
                                           m_collabs.clear();
                                           m_invites.clear();
                                           for (const auto& l : r.value().collaborators.value_or(QList<SFCollaboratorList::Login>()))
                                               m_collabs.append(l.login);
                                           for (const auto& l : r.value().invitations.value_or(QList<SFCollaboratorList::Login>()))
                                               m_invites.append(l.login);
                                       } else {
                                           // A failed reload leaves the earlier names in place and
                                           // only adds the banner.
                                           m_err = SFNet::text(r.error(), QStringLiteral("Failed to load"));
                                       }
                                       // Reset before refresh() and changed(), so the view and the
                                       // listeners see the finished state; send() waits for this
                                       // signal to end its busy state.
                                       m_loading = false;
                                       rebuildRows();
                                       refresh();
                                       emit changed();
                                   }, ErrorRule::ServiceConfig);
}

void SFCollaborators::invite()
{
    const QString name = Text::trimSpaceTab(m_username->text());
    if (name.isEmpty())
        return;
    send(QStringLiteral("POST"), QJsonObject{{"repoUrl", m_repoUrl}, {"username", name}, {"permission", m_perm}}, true);
}

void SFCollaborators::askRemove(const QString& login)
{
    Confirmation c{QStringLiteral("Remove ") + login + QStringLiteral(" from the repository?"), QString(),
                   QStringLiteral("Remove"), true};
    Confirmer::confirm(this, c, this, [this, login] { remove(login); });
}

// Collaborators and invitations take the same request, with nothing but the login to tell them
// apart; the repository is named in the body, not in the path.
void SFCollaborators::remove(const QString& login)
{
    send(QStringLiteral("DELETE"), QJsonObject{{"repoUrl", m_repoUrl}, {"username", login}}, false);
}

void SFCollaborators::send(const QString& method, const QJsonObject& body, bool clearField)
{
    m_busy = true;
    m_err.reset();
    refresh();
    // The change runs to its end even when the card goes; the card is only
    // touched while it is there.
    QPointer<SFCollaborators> self(this);
    // The application is the context here, not the card, so the card's destruction does not drop
    // the request; the QPointer then reads null in the handler.
    m_api.call<HttpReply>(GitHubPaths::collaborators(), method, body, QCoreApplication::instance(), [self, clearField](const HttpResult& r) {
        if (!self)
            return;
        if (!r.ok()) {
            self->m_err = SFNet::text(r.error(), QStringLiteral("Failed"));
            self->m_busy = false;
            self->refresh();
            emit self->changed();
            return;
        }
        // Cleared only after a success: a failed invite keeps the typed name for another try.
        if (clearField)
            self->m_username->clear();
        SFCollaborators* me = self;
        // m_busy stays set through the reload, so Invite waits until load() reports back.
        // Connected before load() so its signal can't be missed, and single-shot so later loads do
        // not run it. The card is both sender and context, so the connection ends with it.
        connect(me, &SFCollaborators::changed, me, [me] {
            me->m_busy = false;
            me->refresh();
        }, Qt::SingleShotConnection);
        me->load();
    }, ErrorRule::ServiceConfig);
}

void SFCollaborators::rebuildRows()
{
    m_rows->setRows(m_collabs, m_invites);
}

void SFCollaborators::refresh()
{
    m_banner->setVisible(m_err.has_value());
    m_banner->setText(m_err.value_or(QString()));
    m_loadingRow->setVisible(m_loading);
    // A reload keeps the rows in place (the keyboard's row and the scroll
    // with them) under the loading line.
    const bool none = m_collabs.isEmpty() && m_invites.isEmpty();
    m_rows->setVisible(!none);
    m_empty->setVisible(!m_loading && none);
    // The same trim as in invite(), so a name of only spaces leaves the button off.
    m_invite->setEnabled(!m_busy && !Text::trimSpaceTab(m_username->text()).isEmpty());
}
