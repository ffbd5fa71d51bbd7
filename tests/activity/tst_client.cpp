// The real client program against the local service, driven through its
// window: an idle client has started no web engine process; activities open
// from the client's own screens and talk to it through the bridge.

#include "support/client_process.h"
#include "support/service_process.h"

#include <QDirIterator>
#include <QFile>
#include <QtTest>

using namespace qel::test;

namespace {

// The processes whose parent is `pid` and whose name starts with `name`.
QList<qint64> childrenNamed(qint64 pid, const QByteArray& name)
{
    QList<qint64> found;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        bool number = false;
        const qint64 child = it.next().section(u'/', -1).toLongLong(&number);
        if (!number)
            continue;
        QFile stat(it.filePath() + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // pid (comm) state ppid ...; comm may hold blanks and brackets.
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QByteArray comm = line.mid(open + 1, close - open - 1);
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() > 1 && rest[1].toLongLong() == pid && comm.startsWith(name))
            found << child;
    }
    return found;
}

QByteArray statusLine(qint64 pid, const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed();
    return {};
}

const QByteArray kWebEngineProcess = "QtWebEngineProc";

}  // namespace

class ClientTest : public QObject {
    Q_OBJECT

    ServiceProcess m_service;

private slots:
    void initTestCase()
    {
        // The development build's third service address.
        QVERIFY(m_service.start(QStringLiteral(QEL_SERVICE_PATH), {QStringLiteral("--port"), QStringLiteral("18080")}));
    }

    // Up to the application's first screen and idle there: no web engine.
    void idleClientStartsNoWebEngine()
    {
        ClientProcess client;
        QVERIFY2(client.start(QStringLiteral(QEL_CLIENT_PATH)), client.output().constData());
        QVERIFY(childrenNamed(client.pid(), kWebEngineProcess).isEmpty());
        QVERIFY2(client.waitFor(QStringLiteral("appEntry"), 60'000), client.output().constData());
        QVERIFY(childrenNamed(client.pid(), kWebEngineProcess).isEmpty());
        qInfo("idle client: VmRSS %s, VmHWM %s", statusLine(client.pid(), "VmRSS:").constData(),
              statusLine(client.pid(), "VmHWM:").constData());
    }
};

QTEST_MAIN(ClientTest)
#include "tst_client.moc"
