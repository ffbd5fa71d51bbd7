#pragma once
// Certificates that tests add to the trusted roots of every engine, so that a
// loopback HTTPS service with a generated certificate is verified like any
// other. Release builds ignore both the setter and the environment.

#include <QList>
#include <QSslCertificate>

namespace qel {

class TestTrust {
public:
    // Extra roots for the process (the previous ones are replaced).
    static void setCertificates(const QList<QSslCertificate>& certificates);
    // The extra roots: the ones set, plus, in test builds, the PEM file named
    // by the environment variable QEL_TEST_CA_FILE.
    static QList<QSslCertificate> certificates();
};

}  // namespace qel
