#pragma once

#include <QString>

// Every request path of the members panel, the invite and transfer panels and
// the inbox, in one place. Values from data go through API::seg; a segment
// that is empty, "." or ".." makes the client refuse the request, so an id
// can never turn a DELETE of one member into one of its parent.
namespace PeoplePaths {
QString members(const QString& slug);                          // /projects/{slug}/members
QString member(const QString& slug, const QString& memberId);  // /projects/{slug}/members/{id}
QString invites(const QString& slug);                          // /projects/{slug}/invites
QString security(const QString& slug);                         // /projects/{slug}/security
QString transfer(const QString& slug);                         // /projects/{slug}/transfer
QString invite(const QString& inviteId);                       // /invites/{id}
QString invitesPending();                                      // /invites/pending
QString transfersPending();                                    // /transfers/pending
QString respondInvite(const QString& inviteId);                // /invites/{id}/respond
QString respondTransfer(const QString& transferId);            // /transfers/{id}/respond
QString inboxCount();                                          // /inbox/count
QString inbox();                                               // /inbox?limit=20
QString inboxRead();                                           // /inbox/read
QString projects();                                            // /projects
} // namespace PeoplePaths
