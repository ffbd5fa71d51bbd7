#pragma once

#include "proxy_limits.h"
#include "traffic_counters.h"

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <string>
#include <thread>

namespace qelcore {

class ProxyConnection;

// The mixed inbound: a listener on a loopback address whose clients are served,
// one thread each, by ProxyConnection. A client beyond the limit is closed as
// soon as it is accepted. shutdown() closes the listener first (the port is
// free when it returns) and then ends and joins every connection.
class ProxyServer {
public:
    // Binds and starts accepting; nothing and `error` set when the port cannot be
    // bound. With `dropConnections` every client is closed as soon as it connects.
    static std::unique_ptr<ProxyServer> listen(const std::string &address, uint16_t port, bool dropConnections,
                                               const ProxyLimits &limits, std::string &error);
    ~ProxyServer();
    ProxyServer(const ProxyServer &) = delete;
    ProxyServer &operator=(const ProxyServer &) = delete;

    void shutdown();
    TrafficCounters &counters() { return m_counters; }
    const TrafficCounters &counters() const { return m_counters; }

private:
    struct Client {
        std::unique_ptr<ProxyConnection> connection;
        std::thread thread;
    };

    ProxyServer(int listenFd, const sockaddr_storage &listenAddress, int wakeRead, int wakeWrite, bool dropConnections,
                const ProxyLimits &limits);
    void acceptLoop();
    void reapFinished();

    int m_listenFd;
    sockaddr_storage m_listenAddress;
    int m_wakeRead;
    int m_wakeWrite;
    bool m_drop;
    ProxyLimits m_limits;
    bool m_atLimit = false; // only the accept thread reads and writes it
    TrafficCounters m_counters;
    std::mutex m_mutex;
    std::list<Client> m_clients;
    std::thread m_acceptThread;
    bool m_shutDown = false;
};

} // namespace qelcore
