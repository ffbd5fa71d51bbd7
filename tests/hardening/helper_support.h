/*
 * Starts the helper binary, collects its result, and talks over loopback TCP to the service that
 * an install run leaves behind. The folder given to helperInstall() is also where
 * helperServicePid() looks for the pid file that stopHelperService() acts on. The port is fixed,
 * so a test has to stop one service before it starts the next.
 */
#pragma once
// Running our tunnel helper program from a test: its outcome, its pid file,
// the question a local client asks on 127.0.0.1:18020, and stopping the
// service it started by that pid.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QtTest>
#include <csignal>
#include <sys/types.h>

namespace qel::test {

struct HelperOutcome {
    int exitCode = -1;
    bool finished = false;
    QString out;
    QString err;
};

inline HelperOutcome runHelper(const QStringList& args, const QMap<QString, QString>& env = {}, int waitMs = 20'000)
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (auto it = env.begin(); it != env.end(); ++it)
        e.insert(it.key(), it.value());
    p.setProcessEnvironment(e);
    p.start(QStringLiteral(QELCLI_PATH), args);
    HelperOutcome r;
    r.finished = p.waitForFinished(waitMs);
    // A program that could not be started ends up here too, as does one that overran waitMs.
    // exitCode then stays -1 and both texts stay empty.
    if (!r.finished) {
        p.kill();
        p.waitForFinished(5000);
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline QStringList helperInstall(const QString& folder, const QString& tokenFile)
{
    return {QStringLiteral("-D"), folder, QStringLiteral("tunnel"), QStringLiteral("install"),
            QStringLiteral("--auth-token-file"), tokenFile};
}

inline bool helperPortOpen()
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, 18020);
    return s.waitForConnected(1000);
}

inline QByteArray askHelper(const QByteArray& line)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, 18020);
    if (!s.waitForConnected(5000))
        return "no connection";
    s.write(line + "\n");
    QByteArray reply;
    // The 10 seconds start again with each chunk. On silence or a disconnect the loop ends and
    // whatever has arrived so far is returned.
    while (!reply.endsWith('\n') && s.waitForReadyRead(10'000))
        reply += s.readAll();
    return reply;
}

inline pid_t helperServicePid(const QString& folder)
{
    QFile f(folder + QStringLiteral("/qel-cli.pid"));
    return f.open(QIODevice::ReadOnly) ? pid_t(f.readAll().trimmed().toInt()) : 0;
}

// Stops the service started for this folder, by its pid only.
inline void stopHelperService(const QString& folder)
{
    // A missing, unreadable or non-numeric pid file reads as 0, and kill() with pid 0 would signal
    // the test's own process group.
    if (const pid_t pid = helperServicePid(folder); pid > 0) {
        ::kill(pid, SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(helperServicePid(folder) == 0, 10'000);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!helperPortOpen(), 10'000);
}

}  // namespace qel::test
