#pragma once
// A self-signed certificate for 127.0.0.1 and localhost, made at run time with
// the openssl command in a folder the caller owns (never committed).

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace qel::service {

struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;
    QString certificateFile;

    bool isValid() const { return !certificate.isNull() && !key.isNull(); }
    // Writes cert.pem and key.pem (owner-only) into dir.
    static TestCertificate generate(const QString& dir, QString* error = nullptr);
};

}  // namespace qel::service
