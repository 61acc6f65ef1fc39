#pragma once

#include "core/Transfer.h"

#include <QString>

#include <optional>

// The one upload of a local file as a request body (see Transfer for what
// every transfer shares). The request is built by the caller
// (RawRequest::build, with the method and content type it sends) and sent on
// the app's one connection session. The file is read as it goes out, never
// held whole; its length is announced, so an empty file sends an empty body.
// The idle limit is the request's own time-out.
//
// It reports progress() as the body goes out and finished() exactly once,
// then deletes itself:
//   - nothing: the server took it (its reply body is read and dropped);
//   - a refused reply: see Transfer;
//   - the file cannot be opened: APIError::transport with the file's error
//     text, on the next turn of the event loop, with nothing sent;
//   - cancel(), a passed deadline, a failed connection: see Transfer.
class Upload : public Transfer {
    Q_OBJECT
public:
    Upload(BuiltRequest built, const QString& localFile, QObject* parent);

private:
    void onReadyRead() override;
    void onReplyFinished() override;
};
