// qel-service: the local operator service on loopback.
//   qel-service [--port N] [--https] [--world file.json] [--encrypt]
// With --https a self-signed certificate for 127.0.0.1/localhost is made in a
// temporary folder; its path is printed so a client can trust it.

#include "service/operator_service.h"
#include "service/test_certificate.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1."), QStringLiteral("port"), QStringLiteral("18080")});
    parser.addOption({QStringLiteral("https"), QStringLiteral("Serve HTTPS with a generated certificate.")});
    parser.addOption({QStringLiteral("world"), QStringLiteral("World file (JSON)."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("encrypt"), QStringLiteral("Encipher the \"data\" of answers.")});
    parser.process(app);

    qel::service::OperatorService service;
    if (parser.isSet(QStringLiteral("world"))) {
        QString error;
        if (!service.world().loadFile(parser.value(QStringLiteral("world")), &error)) {
            std::fprintf(stderr, "qel-service: bad world file: %s\n", qPrintable(error));
            return 2;
        }
    }
    service.setEncryptData(parser.isSet(QStringLiteral("encrypt")));

    QTemporaryDir certDir;
    qel::service::TestCertificate cert;
    if (parser.isSet(QStringLiteral("https"))) {
        QString error;
        cert = qel::service::TestCertificate::generate(certDir.path(), &error);
        if (!cert.isValid()) {
            std::fprintf(stderr, "qel-service: cannot make a certificate: %s\n", qPrintable(error));
            return 2;
        }
    }
    const quint16 port = quint16(parser.value(QStringLiteral("port")).toUInt());
    if (!service.start(port, cert.certificate, cert.key)) {
        std::fprintf(stderr, "qel-service: cannot listen on 127.0.0.1:%u\n", unsigned(port));
        return 1;
    }
    std::printf("qel-service listening on %s\n", qPrintable(service.baseUrl()));
    if (cert.isValid())
        std::printf("certificate: %s\n", qPrintable(cert.certificateFile));
    std::fflush(stdout);
    return app.exec();
}
