#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// Keeps one running copy per user. A second launch (from the menu, or from a
// "bremlo:" link the browser hands over) tells the running one to come to
// the front and ends. The channel is a local socket only the user can reach,
// in XDG_RUNTIME_DIR (or a private folder of the user's when there is none).
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr const char* Message = "activate";

    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket's full path for a name; empty when no private folder can be had.
    static QString socketPath(const QString& name);

    // Tells a running copy to come forward. True when one took the message.
    bool forward() const;
    // Becomes the running copy. False when the socket cannot be had.
    bool listen();
    bool isListening() const;
    QString path() const { return m_path; }

signals:
    // Another launch asked this one to come to the front.
    void activateRequested();

private:
    void onConnection();

    QString m_path;
    QLocalServer* m_server = nullptr;
};
