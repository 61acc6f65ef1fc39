/*
 * Makes a throwaway test certificate authority and a server certificate by running the openssl
 * tool three times in a temporary folder, then loads the results into Qt's certificate and key
 * objects. shared() is the way in: under a mutex it returns the cached identity or calls
 * generate(). There the steps are chained through one error text, and a later step runs only while
 * that text is empty. A failure comes back in the error field, with the certificates and the key
 * left null.
 */
#include "TlsIdentity.h"

#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>

namespace lp {

namespace {

constexpr int kToolTimeoutMs = 30000;

// Runs "openssl <args>" in dir; returns an error text, empty on success.
QString runOpenssl(const QString& dir, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    // Merging the channels puts what openssl writes to stderr into readAll() below, so the failure
    // text carries the tool's own message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForStarted(kToolTimeoutMs))
        return QStringLiteral("the openssl tool could not be started: ") + p.errorString();
    if (!p.waitForFinished(kToolTimeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return QStringLiteral("the openssl tool did not finish");
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // This text is non-empty even when the tool printed nothing, so callers can take an empty
        // string as success. The two-argument arg() fills both places in one pass, so a percent
        // sign in the output is not taken for a placeholder.
        return QStringLiteral("openssl %1 failed: %2")
            .arg(args.value(0), QString::fromLocal8Bit(p.readAll()).trimmed());
    }
    return {};
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives empty data, which parses to no certificate or a null key;
    // the check near the end of generate() catches both.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

TlsIdentity generate()
{
    TlsIdentity id;
    QTemporaryDir tmp;
    if (!tmp.isValid()) {
        id.error = QStringLiteral("no temporary folder: ") + tmp.errorString();
        return id;
    }
    const QString dir = tmp.path();
    // -nodes leaves the private keys without a passphrase, so openssl does not prompt for one and
    // QSslKey can read server.key as it is.
    const QStringList ecKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

    QString err = runOpenssl(dir, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
        QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"), QStringLiteral("ca.pem"),
                    QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-sha256"),
                    QStringLiteral("-subj"), QStringLiteral("/CN=Bremlo Local Platform Test CA"),
                    QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                    QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
    if (err.isEmpty()) {
        err = runOpenssl(dir, QStringList{QStringLiteral("req"), QStringLiteral("-new")} + ecKey +
            QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                        QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
    }
    if (err.isEmpty()) {
        QFile ext(dir + QStringLiteral("/server.ext"));
        if (!ext.open(QIODevice::WriteOnly)) {
            err = QStringLiteral("cannot write the extension file");
        } else {
            // x509 -req does not copy extensions from the request by default, so the address and
            // name that clients compare are supplied through this file.
            ext.write("basicConstraints=critical,CA:FALSE\n"
                      "keyUsage=critical,digitalSignature\n"
                      "extendedKeyUsage=serverAuth\n"
                      "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
            // Closing flushes the text to disk before openssl reads it in the next step.
            ext.close();
        }
    }
    if (err.isEmpty()) {
        err = runOpenssl(dir, QStringList{
            QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
            QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
            QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.pem"),
            QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-sha256"),
            QStringLiteral("-extfile"), QStringLiteral("server.ext")});
    }
    if (!err.isEmpty()) {
        id.error = err;
        return id;
    }

    const QList<QSslCertificate> ca = QSslCertificate::fromData(readFile(dir + QStringLiteral("/ca.pem")));
    const QList<QSslCertificate> cert = QSslCertificate::fromData(readFile(dir + QStringLiteral("/server.pem")));
    const QSslKey key(readFile(dir + QStringLiteral("/server.key")), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    if (ca.isEmpty() || cert.isEmpty() || key.isNull()) {
        id.error = QStringLiteral("the generated certificate files could not be read");
        return id;
    }
    id.ca = ca.first();
    id.certificate = cert.first();
    id.key = key;
    return id; // the temporary folder and the keys in it go away here
}

} // namespace

TlsIdentity TlsIdentity::shared()
{
    static QMutex mutex;
    static TlsIdentity cached;
    // The lock is held through generate(), so threads that arrive during the first generation wait
    // for its result instead of starting their own.
    QMutexLocker lock(&mutex);
    if (!cached.isValid())
        cached = generate();
    return cached;
}

} // namespace lp
