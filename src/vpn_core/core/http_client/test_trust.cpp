/*
 * Keeps the extra root certificates that the engine adds to a request's TLS settings.
 */
#include "vpn_core/core/http_client/test_trust.h"

#include <QFile>

namespace qel {

namespace {
QList<QSslCertificate>& stored()
{
    static QList<QSslCertificate> list;
    return list;
}
}  // namespace

void TestTrust::setCertificates([[maybe_unused]] const QList<QSslCertificate>& certificates)
{
#if !QEL_RELEASE_BUILD
    stored() = certificates;
#endif
}

QList<QSslCertificate> TestTrust::certificates()
{
#if QEL_RELEASE_BUILD
    return {};
#else
    // The variable and its file are read once, at the first call; later changes to them have no
    // effect, while newly set certificates count from the next call.
    static const QList<QSslCertificate> fromEnv = [] {
        const QString file = qEnvironmentVariable("QEL_TEST_CA_FILE");
        return file.isEmpty() ? QList<QSslCertificate>{} : QSslCertificate::fromPath(file);
    }();
    return stored() + fromEnv;
#endif
}

}  // namespace qel
