#pragma once

#include "config_check.h"
#include "proxy_server.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace qelcore {

// Everything that exists only while the core is started: the checked
// configuration, the proxy serving its mixed inbound, the measured delays and the
// once-a-second traffic report.
class CoreSession {
public:
    using TrafficSink = std::function<void(const std::string &json)>;

    CoreSession(CheckedConfig config, std::unique_ptr<ProxyServer> server, TrafficSink sink);
    ~CoreSession();
    CoreSession(const CoreSession &) = delete;
    CoreSession &operator=(const CoreSession &) = delete;

    // Closes the listener and every connection and ends the report; idempotent.
    void shutdown();

    std::optional<OutboundGroup> group(const std::string &tag) const;
    std::string outboundType(const std::string &tag) const;
    void recordDelay(const std::string &member, int64_t delayMs);
    // The groups as the client reads them: [{"tag","type","selected","items":[...]}].
    std::string groupsJson() const;
    // The six counters: rates over the last full second, totals since start.
    std::string trafficJson() const;

private:
    void reportLoop();

    CheckedConfig m_config;
    std::unique_ptr<ProxyServer> m_server;
    TrafficSink m_sink;

    mutable std::mutex m_mutex;
    std::map<std::string, int64_t> m_delays;
    int64_t m_uplinkRate = 0;
    int64_t m_downlinkRate = 0;

    // Guarded by the counters' report mutex.
    bool m_stopping = false;
    std::thread m_reporter;
    bool m_shutDown = false;
};

} // namespace qelcore
