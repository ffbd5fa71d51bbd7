#pragma once
// Tests: real traffic through the client's local proxy (127.0.0.1:13334):
// a loopback server that streams an endless answer slowly, and a reader
// of it through the proxy for as long as the reader lives.

#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace qel::test {

class EndlessServer : public QTcpServer {
protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        auto* pump = new QTimer(socket);
        connect(socket, &QTcpSocket::readyRead, socket, [socket, pump] {
            if (!socket->readAll().contains("\r\n\r\n") || pump->isActive())
                return;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n");
            pump->start(50);
        });
        connect(pump, &QTimer::timeout, socket, [socket] { socket->write(QByteArray(64 * 1024, 'q')); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
};

class ProxiedDownload : public QObject {
public:
    explicit ProxiedDownload(quint16 port, quint16 proxyPort = 13334)
    {
        m_socket.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxyPort));
        connect(&m_socket, &QTcpSocket::connected, this, [this, port] {
            m_socket.write(QStringLiteral("GET / HTTP/1.1\r\nHost: 127.0.0.1:%1\r\n\r\n").arg(port).toLatin1());
        });
        connect(&m_socket, &QTcpSocket::readyRead, this, [this] { received += m_socket.readAll().size(); });
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    }
    qint64 received = 0;

private:
    QTcpSocket m_socket;
};

}  // namespace qel::test
