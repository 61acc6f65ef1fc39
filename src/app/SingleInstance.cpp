/*
 * Lets a new start of the program hand over to a copy that is already running, through a local
 * socket. A caller can try forward() first and, if it returns false, listen(). The message
 * forward() writes is read by onConnection() in the other copy, which emits activateRequested().
 * Both copies derive the path from the name, so they must use the same one; with no usable folder
 * the path is empty and both methods return false.
 */
#include "app/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <unistd.h>

namespace {
// Limits each wait separately: forward() has three of them and can block its thread for about 3
// seconds.
constexpr int ConnectMs = 1000;

// A folder of our own for the socket when the desktop gives no runtime dir.
QString privateFolder()
{
    const QString dir = QDir::temp().filePath(QStringLiteral("bremlo-%1").arg(::getuid()));
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The result is checked, not the calls above, because the path may already exist as a file or
    // belong to another user. Mode 0700 passes; 0750 is refused for its group bits.
    const QFileInfo info(dir);
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (!info.isDir() || info.ownerId() != ::getuid() || (info.permissions() & others))
        return {};
    return dir;
}
} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), m_path(socketPath(name)) {}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::socketPath(const QString& name)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString dir = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : privateFolder();
    if (dir.isEmpty())
        return {};
    return QDir(dir).filePath(name);
}

bool SingleInstance::forward() const
{
    if (m_path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(ConnectMs))
        return false;
    socket.write(Message);
    // The newline completes the line; the reader takes nothing until canReadLine() is true.
    socket.write("\n");
    // True means the bytes were written, not that the other copy has acted on them.
    const bool sent = socket.waitForBytesWritten(ConnectMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(ConnectMs);
    return sent;
}

bool SingleInstance::listen()
{
    if (m_path.isEmpty())
        return false;
    if (m_server && m_server->isListening())
        return true;
    // Somebody answers there: not ours to take over. (Listening with access
    // options would silently replace the running copy's socket.)
    {
        QLocalSocket probe;
        probe.connectToServer(m_path);
        if (probe.waitForConnected(ConnectMs))
            return false;
    }
    // Nobody answers: a copy that crashed may have left its socket behind.
    if (QFileInfo::exists(m_path))
        QLocalServer::removeServer(m_path);
    // A failed earlier call can leave a server that is not listening; it is replaced here.
    delete m_server;
    m_server = new QLocalServer(this);
    // Must come before listen(), which creates the socket with these options.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    return true;
}

bool SingleInstance::isListening() const { return m_server && m_server->isListening(); }

void SingleInstance::onConnection()
{
    // Several connections may be waiting, so the loop takes them until none is left.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The socket deletes itself after disconnecting, so the reader checks the guard before
        // using it.
        QPointer<QLocalSocket> guard(socket);
        auto read = [this, guard] {
            if (!guard)
                return;
            while (guard->canReadLine()) {
                const QByteArray line = guard->readLine().trimmed();
                if (line == Message)
                    emit activateRequested();
            }
            // Nobody has a reason to send more than a line.
            if (guard->bytesAvailable() > 256)
                guard->abort();
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        // Data may have arrived before readyRead was connected, so it is read once directly.
        read();
    }
}
