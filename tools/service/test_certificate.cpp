/*
 * Runs openssl to write a key and a self-signed certificate into the caller's folder, then loads
 * both files into Qt's TLS types for the caller.
 */
#include "service/test_certificate.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace qel::service {

TestCertificate TestCertificate::generate(const QString& dir, QString* error)
{
    const QString certFile = QDir(dir).filePath(QStringLiteral("cert.pem"));
    const QString keyFile = QDir(dir).filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    // With -nodes the key is written unencrypted, so QSslKey can read it below without a
    // passphrase.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), keyFile, QStringLiteral("-out"), certFile,
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    // A program that cannot start also ends here, because waitForFinished then returns false; the
    // returned empty value fails isValid().
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(openssl.readAllStandardError());
        return TestCertificate();
    }
    QFile::setPermissions(keyFile, QFile::ReadOwner | QFile::WriteOwner);
    TestCertificate out;
    out.certificateFile = certFile;
    const auto certs = QSslCertificate::fromPath(certFile);
    // A file that does not load leaves its member null and error untouched, so isValid() tells the
    // caller.
    if (!certs.isEmpty())
        out.certificate = certs.first();
    QFile k(keyFile);
    if (k.open(QIODevice::ReadOnly))
        out.key = QSslKey(&k, QSsl::Rsa);
    return out;
}

}  // namespace qel::service
