#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace qelcore {

struct TrafficCounters;

// One accepted client of the mixed inbound. Speaks SOCKS5 when the first byte is
// 5, HTTP otherwise (CONNECT tunnels and absolute-URI requests), connects straight
// to the destination and relays bytes both ways until either side closes, nothing
// moves either way for `idleTimeoutMs`, or the server shuts down (its wake pipe
// becomes readable).
class ProxyConnection {
public:
    ProxyConnection(int clientFd, int wakeFd, int idleTimeoutMs, TrafficCounters &counters);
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

    int m_client;
    int m_upstream = -1;
    int m_wake;
    int m_idleTimeoutMs;
    int m_handshakeTimeoutMs;
    TrafficCounters &m_counters;
    std::atomic<bool> m_finished{false};
};

} // namespace qelcore
