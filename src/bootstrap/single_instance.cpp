#include "bootstrap/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

namespace qel {

namespace {

// What a later start sends, and the first's answer once it took it.
constexpr char kShowRequest[] = "show\n";
constexpr char kShownAnswer[] = "shown\n";
// A first process that took the lock listens right after; one that is
// still building its window reads the request once its event loop runs.
constexpr int kConnectLimitMs = 10'000;
constexpr int kAnswerLimitMs = 20'000;

}  // namespace

SingleInstance::SingleInstance(QString supportDir, QObject* parent) : QObject(parent), m_supportDir(std::move(supportDir))
{
}

SingleInstance::~SingleInstance()
{
    m_server.close();
    if (m_lock)
        m_lock->unlock();
}

QString SingleInstance::serverName(const QString& supportDir)
{
    const QFileInfo info(supportDir);
    const QString path = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(path), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("qel-") + QString::fromLatin1(digest.left(32));
}

SingleInstance::Claim SingleInstance::claim()
{
    if (m_supportDir.isEmpty() || !QDir().mkpath(m_supportDir)) {
        m_problem = QStringLiteral("the folder %1 cannot be made").arg(m_supportDir);
        return Claim::unguarded;
    }
    m_lock = std::make_unique<QLockFile>(QDir(m_supportDir).filePath(QStringLiteral(".instance.lock")));
    // Held for the whole run, however long: only a lock whose process is
    // gone is stale.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        if (!listen())
            m_problem = QStringLiteral("a later start cannot reach this one: %1").arg(m_server.errorString());
        return Claim::first;
    }
    if (m_lock->error() == QLockFile::LockFailedError)
        return handOver();
    m_problem = m_lock->error() == QLockFile::PermissionError
                    ? QStringLiteral("the lock file cannot be made in %1").arg(m_supportDir)
                    : QStringLiteral("the lock file cannot be written in %1 (the disk may be full)").arg(m_supportDir);
    m_lock.reset();
    return Claim::unguarded;
}

bool SingleInstance::listen()
{
    const QString name = serverName(m_supportDir);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    // This process holds the folder: a socket by that name is a crashed
    // run's leftover.
    QLocalServer::removeServer(name);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            auto take = [this, socket] {
                if (!socket->canReadLine()) {
                    // Nothing else is spoken here: a long line ends the talk.
                    if (socket->bytesAvailable() > 64)
                        socket->abort();
                    return;
                }
                const QByteArray line = socket->readLine(64);
                if (line == QByteArray(kShowRequest)) {
                    socket->write(kShownAnswer);
                    socket->flush();
                    emit raiseRequested();
                }
                socket->disconnectFromServer();
            };
            connect(socket, &QLocalSocket::readyRead, socket, take);
            take();
        }
    });
    return m_server.listen(name);
}

SingleInstance::Claim SingleInstance::handOver()
{
    const QString name = serverName(m_supportDir);
    QLocalSocket socket;
    QDeadlineTimer connectLimit(kConnectLimitMs);
    for (;;) {
        socket.connectToServer(name);
        if (socket.waitForConnected(1000))
            break;
        socket.abort();
        if (connectLimit.hasExpired())
            return Claim::unanswered;
        QThread::msleep(200);
    }
    socket.write(kShowRequest);
    if (!socket.waitForBytesWritten(5000))
        return Claim::unanswered;
    // The request waits in the socket for the first's event loop; its answer
    // only says that it was taken.
    QDeadlineTimer answerLimit(kAnswerLimitMs);
    while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState && !answerLimit.hasExpired())
        socket.waitForReadyRead(200);
    if (!socket.canReadLine() || socket.readLine(64) != QByteArray(kShownAnswer))
        m_problem = QStringLiteral("the running client did not confirm the request");
    socket.abort();
    return Claim::handedOver;
}

}  // namespace qel
