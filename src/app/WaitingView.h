#pragma once

#include <QUrl>
#include <QWidget>

class Session;

// The screen while a browser sign-in waits for approval: the code the browser
// page must show, a way to open that page again, and Cancel.
class WaitingView : public QWidget {
    Q_OBJECT
public:
    WaitingView(Session* session, const QString& code, const QUrl& url, QWidget* parent = nullptr);

    // The code as shown: every "-" becomes " – " (an en dash between blanks).
    static QString displayCode(const QString& code);

private:
    Session* m_session;
    QUrl m_url;
};
