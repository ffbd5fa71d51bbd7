#pragma once

#include "option_record.h"
#include "qel_core_api.h"
#include "test_switches.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace qelcore {

class CoreSession;

// The one core state of the process behind the C entry points. Every method may
// be called from any thread. Lifecycle calls (start, stop, restart) run one at a
// time: a stop that arrives during a start waits for it and then stops.
// Lock order: m_lifecycle, then m_state, then m_clients.
class CoreEngine {
public:
    static CoreEngine &instance();

    void setMessenger(const QelCoreMessenger *messenger);
    std::string setup(const std::string &baseDir, const std::string &workingDir, const std::string &tempDir,
                      int64_t statusPort);
    std::string parse(const std::string &finalPath, const std::string &tempPath);
    std::string changeOptions(const std::string &json);
    std::string start(const std::string &configPath, bool disableMemoryLimit);
    std::string stop();
    std::string restart(const std::string &configPath, bool disableMemoryLimit);
    std::string startCommandClient(int command, int64_t port);
    std::string stopCommandClient(int command);
    std::string urlTest(const std::string &groupTag);

private:
    CoreEngine() = default;

    std::string startLocked(const std::string &configPath, bool disableMemoryLimit);
    void stopLocked(bool keepCommandClients);
    void failStart(const char *alert, const std::string &message);
    void postStatus(const std::string &status, const char *alert = nullptr, const std::string &message = {});
    void post(int64_t port, const std::string &text);
    // Posts to the port of a registered command client; the caller holds m_clients.
    void postToClientLocked(int command, const std::string &text);
    void postGroupsIfCurrent(const std::shared_ptr<CoreSession> &session);

    std::mutex m_lifecycle;

    std::mutex m_state;
    bool m_setUp = false;
    std::string m_workingDir;
    int64_t m_statusPort = 0;
    TestSwitches m_switches;
    std::optional<OptionRecord> m_options;
    std::shared_ptr<CoreSession> m_session;

    std::mutex m_clients;
    std::map<int, int64_t> m_clientPorts; // command -> port
    // The traffic-break test switch: reports counted, and whether it fired.
    int m_trafficReports = 0;
    bool m_trafficBroken = false;

    std::mutex m_messengerMutex;
    QelCoreMessenger m_messenger{};
};

} // namespace qelcore
