#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace lp {

// The certificate the local platform presents: a throwaway certificate
// authority and a server certificate it signed for IP 127.0.0.1 and
// "localhost" (EC prime256v1 keys). Made at run time with the openssl tool in
// a temporary folder that is removed again; nothing secret is ever committed.
struct TlsIdentity {
    QSslCertificate ca;
    QSslCertificate certificate;
    QSslKey key;
    QString error; // why generation failed (empty when valid)

    bool isValid() const { return !ca.isNull() && !certificate.isNull() && !key.isNull(); }

    // Generated on first use and kept for the rest of the process, so many
    // servers in one test program cost one generation. A failure is not kept:
    // the next call tries again.
    static TlsIdentity shared();
};

} // namespace lp
