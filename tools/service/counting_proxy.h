#pragma once
// A loopback HTTP proxy for tests: forwards plain requests and CONNECT tunnels
// to loopback targets only, and counts what went through it.

#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>

namespace qel::service {

class CountingProxy : public QTcpServer {
    Q_OBJECT
public:
    explicit CountingProxy(QObject* parent = nullptr);
    bool start(quint16 port);
    // One entry per proxied request: "CONNECT host:port" or "GET http://...".
    const QStringList& requests() const { return m_requests; }
    int count() const { return int(m_requests.size()); }
    void clear() { m_requests.clear(); }

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    QStringList m_requests;
};

}  // namespace qel::service
