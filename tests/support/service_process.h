#pragma once
// Tests: the local operator service as its own process (qel-service), on a
// free loopback port, with this run's admin token read from its output and
// the admin paths called with it. Stopped by its pid when the object goes.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <optional>

namespace qel::test {

// One HTTP/1.1 exchange over a fresh connection; the status and the body of
// the answer, or status 0 when none came.
struct RawAnswer {
    int status = 0;
    QByteArray body;
};

inline RawAnswer rawExchange(quint16 port, const QByteArray& request, int waitMs = 10'000)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(waitMs))
        return {};
    s.write(request);
    QByteArray reply;
    while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(waitMs))
        reply += s.readAll();
    reply += s.readAll();
    const qsizetype headEnd = reply.indexOf("\r\n\r\n");
    const QList<QByteArray> statusLine = reply.left(reply.indexOf("\r\n")).split(' ');
    if (headEnd < 0 || statusLine.size() < 2)
        return {};
    return {statusLine[1].toInt(), reply.mid(headEnd + 4)};
}

inline QByteArray httpRequest(const QByteArray& method, const QByteArray& path,
                              const QList<QPair<QByteArray, QByteArray>>& headers = {}, const QByteArray& body = {})
{
    QByteArray r = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (const auto& [k, v] : headers)
        r += k + ": " + v + "\r\n";
    if (!body.isEmpty() || method != "GET")
        r += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return r + "\r\n" + body;
}

class ServiceProcess {
public:
    ~ServiceProcess() { stop(); }

    // Starts qel-service (on a free port unless the arguments name one) and
    // waits for its start report; false when it did not report.
    bool start(const QString& program, QStringList arguments = {})
    {
        m_output.clear();
        m_adminToken.clear();
        m_port = 0;
        m_tokenFile = m_dir.filePath(QStringLiteral("admin-token"));
        if (!arguments.contains(QStringLiteral("--port")))
            arguments << QStringLiteral("--port") << QStringLiteral("0");
        arguments << QStringLiteral("--admin-token-file") << m_tokenFile;
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(program, arguments);
        if (!m_process.waitForStarted(10'000))
            return false;
        QElapsedTimer timer;
        timer.start();
        while (!m_output.contains("admin token file: ") || !m_output.endsWith('\n')) {
            if (m_process.state() != QProcess::Running || timer.elapsed() > 30'000)
                return false;
            m_process.waitForReadyRead(1000);
            m_output += m_process.readAllStandardOutput();
        }
        for (const QByteArray& line : m_output.split('\n')) {
            if (line.startsWith("qel-service listening on "))
                m_port = quint16(line.mid(line.lastIndexOf(':') + 1).toUInt());
            else if (line.startsWith("admin token: "))
                m_adminToken = line.mid(13).trimmed();
        }
        return m_port != 0 && !m_adminToken.isEmpty();
    }

    // SIGTERM to the process this object started, then its end.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10'000)) {
            m_process.kill();
            m_process.waitForFinished(10'000);
        }
    }

    bool running() const { return m_process.state() == QProcess::Running; }
    quint16 port() const { return m_port; }
    const QByteArray& adminToken() const { return m_adminToken; }
    const QString& adminTokenFile() const { return m_tokenFile; }
    // What the service printed on its console (standard output and error)
    // until the last read.
    const QByteArray& output() const { return m_output; }
    // Waits until the console shows the text; false when it did not within ms.
    bool waitForOutput(const QByteArray& text, int ms = 10'000)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            m_output += m_process.readAllStandardOutput();
            m_output += m_process.readAllStandardError();
            if (m_output.contains(text))
                return true;
            if (timer.elapsed() > ms || m_process.state() != QProcess::Running)
                return false;
            m_process.waitForReadyRead(200);
        }
    }

    RawAnswer admin(const QByteArray& method, const QByteArray& path, const QByteArray& body = {}) const
    {
        return rawExchange(m_port, httpRequest(method, path, {{"X-Admin-Token", m_adminToken}}, body));
    }
    RawAnswer send(const QByteArray& request) const { return rawExchange(m_port, request); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_output;
    QString m_tokenFile;
    QByteArray m_adminToken;
    quint16 m_port = 0;
};

}  // namespace qel::test
