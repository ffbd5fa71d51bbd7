/*
 * Keeps one started core's state and turns it into the JSON texts the client reads. A reporter
 * thread samples the proxy's counters each second, derives the rates and hands a changed traffic
 * report to the sink; once nothing changes it sleeps until a counter moves. Delays recorded from
 * outside decide which member a urltest group shows as selected. The configuration does not change
 * after construction and is read without a lock, while m_mutex guards delays and rates.
 */
#include "core_session.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "qel_core_api.h"

namespace qelcore {

using nlohmann::ordered_json;

// The thread starts in the body, when every member is initialised, because reportLoop uses the
// server and the sink.
CoreSession::CoreSession(CheckedConfig config, std::unique_ptr<ProxyServer> server, TrafficSink sink)
    : m_config(std::move(config)), m_server(std::move(server)), m_sink(std::move(sink)) {
    m_reporter = std::thread([this] { reportLoop(); });
}

// Destroying a std::thread that is still joinable ends the process, so a session dropped without a
// stop is shut down here.
CoreSession::~CoreSession() { shutdown(); }

// Must not be called from the sink, as the reporter would then join itself. m_shutDown has no
// lock, so first calls must not race; the engine makes its call under m_lifecycle.
void CoreSession::shutdown() {
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_server->shutdown();
    TrafficCounters &counters = m_server->counters();
    {
        // Set under the reporter's wait mutex, so the change cannot fall between its check of
        // m_stopping and its going to sleep, where the wake-up would be lost.
        std::lock_guard lock(counters.reportMutex);
        m_stopping = true;
    }
    counters.reportWake.notify_all();
    if (m_reporter.joinable())
        m_reporter.join();
}

void CoreSession::reportLoop() {
    TrafficCounters &counters = m_server->counters();
    struct Snapshot {
        int64_t up, down, in, out;
        bool operator==(const Snapshot &) const = default;
    };
    auto snapshot = [&] {
        return Snapshot{counters.uplinkTotal.load(), counters.downlinkTotal.load(), counters.connectionsIn.load(),
                        counters.connectionsOut.load()};
    };
    int64_t lastUp = 0;
    int64_t lastDown = 0;
    std::string lastReport;
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        // Advancing a fixed deadline, rather than waiting a second from now, keeps the time spent
        // on reporting from adding up as drift.
        next += std::chrono::seconds(1);
        {
            std::unique_lock lock(counters.reportMutex);
            if (counters.reportWake.wait_until(lock, next, [this] { return m_stopping; }))
                return;
        }
        const Snapshot now = snapshot();
        {
            std::lock_guard lock(m_mutex);
            // The rate is the growth since the last sample: a total going from 5000 to 12000 gives
            // 7000.
            m_uplinkRate = now.up - lastUp;
            m_downlinkRate = now.down - lastDown;
        }
        lastUp = now.up;
        lastDown = now.down;
        std::string report = trafficJson();
        // When traffic ends, the next report still differs because its rates fall to zero, so it
        // is sent; the one after is identical and leads to the sleep below.
        if (report != lastReport) {
            // Called with no session lock held. The sink takes the engine's m_clients, and
            // startCommandClient holds that lock while trafficJson takes m_mutex.
            m_sink(report);
            lastReport = std::move(report);
            continue;
        }
        // The client already holds this report (zero rates): sleep until a
        // counter moves, then report again a second later.
        {
            std::unique_lock lock(counters.reportMutex);
            counters.reportAsleep.store(true);
            // The condition is tested before sleeping, so a counter that has moved since the
            // sample sends the loop on at once.
            counters.reportWake.wait(lock, [&] { return m_stopping || snapshot() != now; });
            counters.reportAsleep.store(false);
            if (m_stopping)
                return;
        }
        // Without this the old deadline would lie in the past, and after a ten-second sleep the
        // loop would race through the missed seconds.
        next = std::chrono::steady_clock::now();
    }
}

std::optional<OutboundGroup> CoreSession::group(const std::string &tag) const {
    for (const OutboundGroup &group : m_config.groups)
        if (group.tag == tag)
            return group;
    return std::nullopt;
}

std::string CoreSession::outboundType(const std::string &tag) const {
    const auto it = m_config.outboundTypes.find(tag);
    return it == m_config.outboundTypes.end() ? std::string() : it->second;
}

void CoreSession::recordDelay(const std::string &member, int64_t delayMs) {
    std::lock_guard lock(m_mutex);
    m_delays[member] = delayMs;
}

// Builds all groups under one lock, so each delay shown agrees with the member selected from it.
std::string CoreSession::groupsJson() const {
    std::lock_guard lock(m_mutex);
    auto delayOf = [&](const std::string &tag) {
        const auto it = m_delays.find(tag);
        return it == m_delays.end() ? int64_t(0) : it->second;
    };
    ordered_json groups = ordered_json::array();
    for (const OutboundGroup &group : m_config.groups) {
        std::string selected = group.defaultMember;
        if (group.type == "urltest") {
            // An automatic group uses its fastest member that answered.
            int64_t best = 0;
            for (const std::string &member : group.members) {
                const int64_t delay = delayOf(member);
                // With delays 120, 80 and a failure, the member with 80 is selected. On a tie the
                // first listed wins, and with no usable delay the default member stays.
                if (delay > 0 && delay < QEL_CORE_FAILED_DELAY && (best == 0 || delay < best)) {
                    best = delay;
                    selected = member;
                }
            }
        }
        ordered_json items = ordered_json::array();
        for (const std::string &member : group.members)
            items.push_back({{"tag", member}, {"type", outboundType(member)}, {"url-test-delay", delayOf(member)}});
        groups.push_back({{"tag", group.tag}, {"type", group.type}, {"selected", selected}, {"items", items}});
    }
    return groups.dump();
}

// Rates are those of the reporter's last sample, while totals are read live and can be slightly
// newer. The fixed key order lets reportLoop compare whole texts.
std::string CoreSession::trafficJson() const {
    const TrafficCounters &counters = m_server->counters();
    std::lock_guard lock(m_mutex);
    ordered_json traffic = {
        {"connections-in", counters.connectionsIn.load()},
        {"connections-out", counters.connectionsOut.load()},
        {"uplink", m_uplinkRate},
        {"downlink", m_downlinkRate},
        {"uplink-total", counters.uplinkTotal.load()},
        {"downlink-total", counters.downlinkTotal.load()},
    };
    return traffic.dump();
}

} // namespace qelcore
