#pragma once

#include <memory>

#include "Server.h"
#include "State.h"

#include <QObject>

namespace lp {

// The local platform: a Server with the sample data and every area's routes
// installed. It approves browser sign-ins on its own after a few polls.
class Platform : public QObject {
    Q_OBJECT
public:
    explicit Platform(QObject* parent = nullptr);
    ~Platform() override;

    bool start(quint16 port = 0);
    Server& server();
    QUrl origin() const;
    QSslCertificate caCertificate() const;
    State& state();

    // Sign-in behaviour.
    void setPendingPolls(int n);          // 202 answers before approving (default 1)
    void setSignInUser(bool admin);       // whether the approving user is an administrator (default true)
    void setSignInExpiresIn(int seconds); // lifetime of an offer (default 600; 0 = expired at once)
    void setSignInInterval(int seconds);  // poll interval the offer asks for (default 1)

    // The long-text form: every text the server chooses in a JSON answer or
    // a server-sent event (every string but the identifiers, states, times
    // and names the client matches on or sends back: see keptKeys() in
    // Forms.cpp; a Mesh policy's tags, groups and hosts inside the policy,
    // which stays one; the keys of objects that map names to values) is
    // made long, its own text first: the first `full` texts of each key in
    // an answer `length` characters, every later one `later` (so a long list
    // stays a size a test can hold). 0 turns it off.
    void setLongTexts(qsizetype length, qsizetype later = 6 * 1024, int full = 2);
    // The wide form: every list of rows in a JSON answer or a server-sent
    // event holds `rows` entries, copies of the sample rows with identifiers,
    // slugs, names and keys of their own (so they stay distinct), each
    // answered, when a request names it, as its original is (a copy's
    // names end in "--w<k>", and numeric identifiers are the original's plus
    // k * 10^12; a request naming one reaches the routes naming the
    // original, and the answer names the copy again). Lists inside a row,
    // and series of points (numbers and a time), stay as they are. Both
    // forms can be on: the widened answer then comes long. 0 turns it off.
    void setWideLists(int rows);
    // The requests, since the last call, whose body held a text the
    // long-text form lengthened with an elision ("…") in it, each as
    // "METHOD path: key" (the body's key that held it; "(body)" for a plain
    // body). Read as each request arrives (JSON at any depth, object keys
    // too, form and plain bodies), not from the journal: a cut is a text
    // that runs into the form's filler before the elision and is no whole
    // lengthened text (one typed after a whole text is no cut).
    QStringList takeElisions();
    // How many texts the long-text form has lengthened so far.
    int longTextsServed() const { return *m_longTextsServed; }

    // Tokens without the browser dance.
    QString issueToken(bool admin = false);
    void revokeToken(const QString& token);
    // Whether the request carries a token this platform issued (and whether
    // it belongs to an administrator).
    bool authorized(const Request& r, bool* admin = nullptr) const;

private:
    // The forms' settings and the elisions seen, shared with the server's
    // filters.
    struct Forms {
        qsizetype longLength = 0;
        qsizetype longLater = 0;
        int longFull = 2;
        int wideRows = 0;
        QStringList elisions;
    };
    void installForms();

    State m_state;   // declared first: the routes of m_server refer to it
    Server m_server;
    std::shared_ptr<int> m_longTextsServed = std::make_shared<int>(0);
    std::shared_ptr<Forms> m_forms = std::make_shared<Forms>();
};

} // namespace lp
