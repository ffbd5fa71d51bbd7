// qel-service: the local operator service on loopback.
//   qel-service [--port N] [--https] [--world file.json] [--encrypt] [--admin-token-file file]
// With --https a self-signed certificate for 127.0.0.1/localhost is made in a
// temporary folder; its path is printed so a client can trust it.
// The admin paths need this run's random admin token: it is printed at start
// and written to an owner-only file (by default qel-service-<port>.admin-token
// in the temporary folder), removed again when the service stops. Each
// verification code it issues is printed too, beside the masked e-mail
// address or phone number it was asked for.

#include "service/operator_service.h"
#include "service/test_certificate.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onStopSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// Writes the token to a new owner-only file beside `path` and moves it into
// place, so the file never exists with other permissions or half written.
bool writeTokenFile(const QString& path, const QByteArray& token)
{
    QByteArray temp = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());  // mode 0600
    if (fd < 0)
        return false;
    const QByteArray line = token + '\n';
    const bool written = ::write(fd, line.constData(), size_t(line.size())) == ssize_t(line.size());
    if (::close(fd) != 0 || !written || ::rename(temp.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

// An e-mail address or phone number as the console shows it: enough to
// tell which attempt a code belongs to ("ne***@example.test", "155****5678").
QString maskedAccount(const QString& account)
{
    const qsizetype at = account.indexOf(u'@');
    if (at >= 0)
        return account.left(qMin<qsizetype>(2, at)) + QStringLiteral("***") + account.mid(at);
    if (account.size() > 7)
        return account.left(3) + QStringLiteral("****") + account.right(4);
    return QStringLiteral("***");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1."), QStringLiteral("port"), QStringLiteral("18080")});
    parser.addOption({QStringLiteral("https"), QStringLiteral("Serve HTTPS with a generated certificate.")});
    parser.addOption({QStringLiteral("world"), QStringLiteral("World file (JSON)."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("encrypt"), QStringLiteral("Encipher the \"data\" of answers.")});
    parser.addOption({QStringLiteral("admin-token-file"), QStringLiteral("Where to write the admin token (owner-only)."),
                      QStringLiteral("file")});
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
    // This service sends no mail and no text message: a developer who
    // registers or binds reads the code here.
    service.world().setCodeListener([](const QString& account, const QString& code) {
        std::printf("verification code for %s: %s\n", qPrintable(maskedAccount(account)), qPrintable(code));
        std::fflush(stdout);
    });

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
    const QString tokenFile = parser.isSet(QStringLiteral("admin-token-file"))
                                  ? parser.value(QStringLiteral("admin-token-file"))
                                  : QDir::temp().filePath(QStringLiteral("qel-service-%1.admin-token").arg(service.port()));
    if (!writeTokenFile(tokenFile, service.adminToken())) {
        std::fprintf(stderr, "qel-service: cannot write the admin token file %s\n", qPrintable(tokenFile));
        return 1;
    }

    // SIGTERM and SIGINT end the event loop, so the token file is removed.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        struct sigaction sa {};
        sa.sa_handler = onStopSignal;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGTERM, &sa, nullptr);
        ::sigaction(SIGINT, &sa, nullptr);
    }

    std::printf("qel-service listening on %s\n", qPrintable(service.baseUrl()));
    if (cert.isValid())
        std::printf("certificate: %s\n", qPrintable(cert.certificateFile));
    std::printf("admin token: %s\n", service.adminToken().constData());
    std::printf("admin token file: %s\n", qPrintable(tokenFile));
    std::fflush(stdout);
    const int code = app.exec();
    QFile::remove(tokenFile);
    return code;
}
