#pragma once

#include "core/paths/ApiPath.h"

#include <QString>

// Every request path of the members panel, the invite and transfer panels and
// the inbox, in one place. Values from data go through API::seg; a segment
// that is empty, "." or ".." makes the client refuse the request, so an id
// can never turn a DELETE of one member into one of its parent.
namespace PeoplePaths {
ApiPath members(const QString& slug);                          // /projects/{slug}/members
ApiPath member(const QString& slug, const QString& memberId);  // /projects/{slug}/members/{id}
ApiPath invites(const QString& slug);                          // /projects/{slug}/invites
ApiPath security(const QString& slug);                         // /projects/{slug}/security
ApiPath transfer(const QString& slug);                         // /projects/{slug}/transfer
ApiPath invite(const QString& inviteId);                       // /invites/{id}
ApiPath invitesPending();                                      // /invites/pending
ApiPath transfersPending();                                    // /transfers/pending
ApiPath respondInvite(const QString& inviteId);                // /invites/{id}/respond
ApiPath respondTransfer(const QString& transferId);            // /transfers/{id}/respond
ApiPath inboxCount();                                          // /inbox/count
ApiPath inbox();                                               // /inbox?limit=20
ApiPath inboxRead();                                           // /inbox/read
ApiPath projects();                                            // /projects
} // namespace PeoplePaths
