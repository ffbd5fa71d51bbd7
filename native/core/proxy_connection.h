#pragma once

#include "proxy_limits.h"
#include "socket_io.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <sys/socket.h>

namespace qelcore {

struct TrafficCounters;

// One accepted client of the mixed inbound. Speaks SOCKS5 when the first byte is
// 5, HTTP otherwise (CONNECT tunnels and absolute-URI requests), connects straight
// to the destination and relays bytes both ways until either side closes, nothing
// moves either way for the idle time-out, or the server shuts down (its wake pipe
// becomes readable). The client has the handshake time-out from being accepted
// to name its destination, and that destination is never the proxy's own
// `listener`: a tunnel to itself would hold a second slot, and a chain of them
// every slot.
class ProxyConnection {
public:
    ProxyConnection(int clientFd, int wakeFd, const ProxyLimits &limits, const sockaddr_storage &listener,
                    TrafficCounters &counters);
    ~ProxyConnection();
    ProxyConnection(const ProxyConnection &) = delete;
    ProxyConnection &operator=(const ProxyConnection &) = delete;

    void run();
    bool finished() const { return m_finished.load(); }

private:
    void close();
    void serveSocks5();
    void serveHttp();
    bool connectUpstream(const std::string &host, uint16_t port, std::string &error, int *errorCode = nullptr);
    void relay(const std::string &pendingToUpstream);
    bool sendToClient(const std::string &data);
    void replyHttpError(int status, const char *reason, const std::string &detail);
    void replyHttpConnectFailure(const std::string &error, int errorCode);

    int m_client;
    int m_upstream = -1;
    int m_wake;
    int m_idleTimeoutMs;
    SocketIo::Deadline m_handshakeDeadline;
    sockaddr_storage m_listener;
    TrafficCounters &m_counters;
    std::atomic<bool> m_finished{false};
};

} // namespace qelcore
