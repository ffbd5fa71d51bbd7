/*
 * Accepts a client socket, collects bytes until the blank line that ends the request head, then
 * opens a second socket to the named target and copies bytes both ways. The client's readyRead
 * handler has two modes, chosen by whether upstream is set: gather and parse the head, or pass
 * bytes on. The head buffer and the upstream pointer belong to one connection, while m_requests is
 * shared by the whole server. Once a target is accepted, later bytes on that connection are not
 * parsed, so a second request sent over it adds no entry.
 */
#include "service/counting_proxy.h"

#include <QPointer>
#include <QTcpSocket>
#include <QUrl>

namespace qel::service {

CountingProxy::CountingProxy(QObject* parent) : QTcpServer(parent) {}

bool CountingProxy::start(quint16 port) { return listen(QHostAddress::LocalHost, port); }

void CountingProxy::incomingConnection(qintptr socketDescriptor)
{
    auto* client = new QTcpSocket(this);
    if (!client->setSocketDescriptor(socketDescriptor)) {
        delete client;
        return;
    }
    // Held by shared pointer because the lambdas copy their captures: each readyRead call must see
    // the bytes and the upstream socket left by the one before.
    auto head = std::make_shared<QByteArray>();
    auto upstream = std::make_shared<QPointer<QTcpSocket>>();
    connect(client, &QTcpSocket::disconnected, client, [client, upstream] {
        if (*upstream)
            (*upstream)->disconnectFromHost();
        client->deleteLater();
    });
    connect(client, &QTcpSocket::readyRead, this, [this, client, head, upstream] {
        if (*upstream) {
            (*upstream)->write(client->readAll());
            return;
        }
        *head += client->readAll();
        const qsizetype end = head->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> parts = head->left(head->indexOf("\r\n")).split(' ');
        const QByteArray method = parts.value(0);
        const QByteArray target = parts.value(1);
        QString host;
        quint16 port = 0;
        if (method == "CONNECT") {
            const qsizetype colon = target.lastIndexOf(':');
            host = QString::fromUtf8(target.left(colon));
            port = quint16(target.mid(colon + 1).toUInt());
        } else {
            const QUrl u = QUrl::fromEncoded(target);
            host = u.host();
            port = quint16(u.port(80));
        }
        // Recorded before the loopback check, so a target refused with 403 is listed and counted
        // too.
        m_requests.append(QString::fromUtf8(method + ' ' + target));
        // Loopback targets only.
        const QHostAddress address(host == u"localhost" ? QStringLiteral("127.0.0.1") : host);
        // A host name other than localhost is not looked up: QHostAddress cannot parse it, stays
        // null, and is refused here.
        if (!address.isLoopback()) {
            client->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            client->disconnectFromHost();
            return;
        }
        auto* up = new QTcpSocket(client);
        *upstream = up;
        const QByteArray firstBytes = method == "CONNECT" ? QByteArray() : *head;
        const bool isConnect = method == "CONNECT";
        // Must follow the copy into firstBytes, which is sent only once the upstream socket has
        // connected.
        head->clear();
        connect(up, &QTcpSocket::connected, client, [client, up, firstBytes, isConnect] {
            if (isConnect)
                client->write("HTTP/1.1 200 Connection established\r\n\r\n");
            else
                up->write(firstBytes);
        });
        connect(up, &QTcpSocket::readyRead, client, [client, up] { client->write(up->readAll()); });
        connect(up, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        connect(up, &QTcpSocket::errorOccurred, client, [client] { client->disconnectFromHost(); });
        up->connectToHost(address, port);
    });
}

}  // namespace qel::service
