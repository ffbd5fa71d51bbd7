#pragma once

#include <QByteArray>

// A self-signed certificate for "localhost" made at test time, with its key.
struct TestCertificate {
    QByteArray certificatePem;
    QByteArray keyPem;

    static TestCertificate generate();
};
