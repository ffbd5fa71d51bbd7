/*
 * Carries out the calls of the C entry points on one process-wide engine, which holds at most one
 * session. setup has to come before start, and a session has to exist before command clients can
 * register or a url test can run. Status events go to the port given to setup, group and traffic
 * reports to the ports of registered command clients. Methods return an empty text on success; a
 * start that fails after its first checks also returns an empty text and reports the failure as a
 * status.
 */
#include "core_engine.h"

#include "box_log.h"
#include "config_check.h"
#include "core_session.h"
#include "proxy_server.h"
#include "url_tester.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace qelcore {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

constexpr const char *kNotRunning = "core is not running";

std::optional<std::string> readFile(const std::string &path, std::string &error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path + ": " + std::error_code(errno, std::generic_category()).message();
        return std::nullopt;
    }
    // An empty file gives an empty string, not an error: streaming nothing marks only the string
    // stream as failed, and the check below looks at the file stream. startLocked catches such a
    // text with blank.
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    return text.str();
}

// True for an empty text too, as all_of holds on an empty range. The lambda takes unsigned char
// because isspace is undefined for negative values other than EOF.
bool blank(const std::string &text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// Writes through a temporary file beside the target so that a reader never sees
// half a configuration.
std::string writeFileAtomically(const std::string &path, const std::string &text) {
    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), ec);
    // The process id keeps two processes apart and the counter two calls within one, so concurrent
    // writers do not share a temporary file.
    static std::atomic<unsigned> counter{0};
    const fs::path temporary =
        target.string() + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing brings a late write error, such as a full disk, to light before the test below.
        // The stream is closed at the end of the block, ahead of the rename.
        out.flush();
        if (!out) {
            fs::remove(temporary, ec);
            return "cannot write " + path;
        }
    }
    // The temporary file lies in the target's own folder, so the rename replaces an existing
    // target in one step instead of copying.
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return "cannot write " + path + ": " + ec.message();
    }
    return {};
}

} // namespace

// Racing first calls still build one engine: one thread initialises the local static while the
// others wait.
CoreEngine &CoreEngine::instance() {
    // Never destroyed: threads of a running core may still use it while the
    // process exits.
    static CoreEngine *engine = new CoreEngine();
    return *engine;
}

// Keeps a copy, so the caller's struct need not outlive the call. Null clears the callback, and
// post then drops its messages.
void CoreEngine::setMessenger(const QelCoreMessenger *messenger) {
    std::lock_guard lock(m_messengerMutex);
    m_messenger = messenger ? *messenger : QelCoreMessenger{};
}

// The messenger is copied under its lock and called after the lock is released, so a slow callback
// does not hold up setMessenger. Some callers still hold m_state and m_clients here, so the
// callback must not call back into the engine. The text pointer is valid only during the callback,
// and port 0 means nobody listens.
void CoreEngine::post(int64_t port, const std::string &text) {
    QelCoreMessenger messenger;
    {
        std::lock_guard lock(m_messengerMutex);
        messenger = m_messenger;
    }
    if (messenger.post && port != 0)
        messenger.post(messenger.context, port, text.c_str());
}

std::string CoreEngine::setup(const std::string &baseDir, const std::string &workingDir, const std::string &tempDir,
                              int64_t statusPort) {
    if (workingDir.empty())
        return "setup needs a working folder";
    std::error_code ec;
    fs::create_directories(workingDir, ec);
    if (!fs::is_directory(workingDir, ec))
        return "working folder is not usable: " + workingDir;
    BoxLog::open(workingDir);
    {
        std::lock_guard lock(m_state);
        m_setUp = true;
        m_workingDir = workingDir;
        m_statusPort = statusPort;
        m_switches = TestSwitches::fromEnvironment();
    }
    BoxLog::info("setup: base folder " + baseDir + ", working folder " + workingDir + ", temporary folder " + tempDir);
    return {};
}

// Needs neither setup nor a running core. The final path is touched only after the check has
// passed, so a refused configuration leaves an earlier file in place. What is written is the text
// as read, not a reformatted one.
std::string CoreEngine::parse(const std::string &finalPath, const std::string &tempPath) {
    if (finalPath.empty() || tempPath.empty())
        return "parse needs a final and a temporary path";
    std::string error;
    const auto text = readFile(tempPath, error);
    if (!text)
        return error;
    if (const auto checked = ConfigCheck::check(*text); !checked) {
        BoxLog::warn("configuration refused: " + checked.error());
        return checked.error();
    }
    return writeFileAtomically(finalPath, *text);
}

// A refused record leaves the previous one in force. A running url test keeps the address it has
// already read; the next one uses the new record.
std::string CoreEngine::changeOptions(const std::string &json) {
    auto record = OptionRecord::fromJson(json);
    if (!record) {
        BoxLog::warn("options refused: " + record.error());
        return record.error();
    }
    std::lock_guard lock(m_state);
    m_options = std::move(*record);
    return {};
}

// A delay switch holds up the caller, and with it the lifecycle call it belongs to. A late switch
// instead posts from a thread of its own, so later statuses can overtake this one. The port is
// copied under m_state beforehand, as neither wait may hold that lock.
void CoreEngine::postStatus(const std::string &status, const char *alert, const std::string &message) {
    int64_t port = 0;
    TestSwitches switches;
    {
        std::lock_guard lock(m_state);
        port = m_statusPort;
        switches = m_switches;
    }
    if (switches.delayMs > 0 && switches.delayedStatus == status)
        std::this_thread::sleep_for(std::chrono::milliseconds(switches.delayMs));
    ordered_json event = {{"status", status}, {"alert", nullptr}, {"message", nullptr}};
    if (alert) {
        event["alert"] = alert;
        event["message"] = message;
    }
    if (switches.lateMs > 0 && switches.lateStatus == status) {
        // The engine is never destroyed, so the thread may outlive the call.
        std::thread([this, port, text = event.dump(), ms = switches.lateMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            post(port, text);
        }).detach();
        return;
    }
    post(port, event.dump());
}

std::string CoreEngine::start(const std::string &configPath, bool disableMemoryLimit) {
    std::lock_guard lifecycle(m_lifecycle);
    return startLocked(configPath, disableMemoryLimit);
}

std::string CoreEngine::stop() {
    std::lock_guard lifecycle(m_lifecycle);
    stopLocked(false);
    return {};
}

std::string CoreEngine::restart(const std::string &configPath, bool disableMemoryLimit) {
    std::lock_guard lifecycle(m_lifecycle);
    // The client keeps its command clients across a restart.
    stopLocked(true);
    return startLocked(configPath, disableMemoryLimit);
}

// The ports are dropped because a restart keeps them while stopping, and after a failed start
// there is no session left to feed them. The m_clients lock ends before postStatus, which takes
// m_state and would otherwise reverse the lock order.
void CoreEngine::failStart(const char *alert, const std::string &message) {
    BoxLog::error(std::string("start failed (") + alert + "): " + message);
    {
        std::lock_guard lock(m_clients);
        m_clientPorts.clear();
    }
    postStatus("Stopped", alert, message);
}

// The caller holds m_lifecycle, so no other start or stop can slip in between the check for a
// session here and the storing of the new one below.
std::string CoreEngine::startLocked(const std::string &configPath, bool disableMemoryLimit) {
    TestSwitches switches;
    {
        std::lock_guard lock(m_state);
        if (!m_setUp)
            return "core is not set up";
        if (m_session)
            return "core is already running";
        switches = m_switches;
    }
    BoxLog::info("starting with " + configPath + (disableMemoryLimit ? ", memory limit off" : ""));
    postStatus("Starting");

    // Start failures are reported as a Stopped status with an alert; the call
    // itself succeeds, as the status is what the client acts on.
    if (!switches.failStartAlert.empty()) {
        failStart(switches.failStartAlert.c_str(),
                  switches.failStartMessage.empty() ? "start failed by test switch" : switches.failStartMessage);
        return {};
    }
    std::string error;
    const auto text = configPath.empty() ? std::nullopt : readFile(configPath, error);
    if (!text || blank(*text)) {
        // A text that was read but is blank gives "configuration file is empty"; with no text, an
        // empty error means that no path was given, and otherwise the read error is passed on.
        failStart("EmptyConfiguration", text ? "configuration file is empty: " + configPath
                                             : error.empty() ? "no configuration file given" : error);
        return {};
    }
    // Checked here even if parse has already done so, since the path may name a file that never
    // went through parse.
    auto config = ConfigCheck::check(*text);
    if (!config) {
        failStart("CreateService", config.error());
        return {};
    }
    auto server = ProxyServer::listen(config->listenHost, config->listenPort, switches.dropProxy,
                                      switches.proxyLimits, error);
    if (!server) {
        failStart("StartService", error);
        return {};
    }
    // The sink runs on the session's reporter thread. With breakAfter 2, the first two reports
    // pass, and the third is replaced by the error text and drops the port. m_trafficBroken then
    // stays set, so a client that registers again gets normal reports. Reports count even while no
    // traffic client is registered.
    auto session = std::make_shared<CoreSession>(std::move(*config), std::move(server),
                                                 [this, breakAfter = switches.breakTrafficAfter](const std::string &json) {
        std::lock_guard lock(m_clients);
        if (breakAfter > 0 && !m_trafficBroken && ++m_trafficReports > breakAfter) {
            m_trafficBroken = true;
            postToClientLocked(QEL_CORE_COMMAND_TRAFFIC, "error:traffic client broken by test switch");
            m_clientPorts.erase(QEL_CORE_COMMAND_TRAFFIC);
            return;
        }
        postToClientLocked(QEL_CORE_COMMAND_TRAFFIC, json);
    });
    {
        std::lock_guard lock(m_state);
        m_session = session;
    }
    // Command clients kept across a restart get the new session's groups here, before they hear
    // "Started".
    postGroupsIfCurrent(session);
    BoxLog::info("started");
    postStatus("Started");
    return {};
}

// The caller holds m_lifecycle. Without a session nothing is posted, so stopping a stopped core
// succeeds silently.
void CoreEngine::stopLocked(bool keepCommandClients) {
    std::shared_ptr<CoreSession> session;
    {
        std::lock_guard lock(m_state);
        // From here on startCommandClient answers that the core is not running. It holds m_state
        // while it registers, so a client either got in before this point and is cleared below, or
        // is refused.
        session = std::move(m_session);
        m_session.reset();
    }
    if (!session)
        return;
    BoxLog::info("stopping");
    postStatus("Stopping");
    if (!keepCommandClients) {
        std::lock_guard lock(m_clients);
        m_clientPorts.clear();
    }
    // Runs without m_state and m_clients: shutdown joins the reporter thread, whose sink takes
    // m_clients, so holding that lock here would deadlock.
    session->shutdown();
    BoxLog::info("stopped");
    postStatus("Stopped");
}

void CoreEngine::postToClientLocked(int command, const std::string &text) {
    const auto it = m_clientPorts.find(command);
    if (it != m_clientPorts.end())
        post(it->second, text);
}

// A url test can outlast its session. Comparing the pointers drops results of a session that has
// since been stopped or replaced, and holding m_state until the post keeps it from being swapped
// in between.
void CoreEngine::postGroupsIfCurrent(const std::shared_ptr<CoreSession> &session) {
    std::lock_guard state(m_state);
    if (m_session != session)
        return;
    std::lock_guard clients(m_clients);
    postToClientLocked(QEL_CORE_COMMAND_GROUPS, session->groupsJson());
}

std::string CoreEngine::startCommandClient(int command, int64_t port) {
    if (command != QEL_CORE_COMMAND_TRAFFIC && command != QEL_CORE_COMMAND_GROUPS)
        return "unknown command " + std::to_string(command);
    std::lock_guard state(m_state);
    if (!m_session)
        return kNotRunning;
    std::lock_guard clients(m_clients);
    // Registering a command again replaces its port, so each command has one receiver at a time.
    m_clientPorts[command] = port;
    // The first report goes out at once; traffic follows every second while
    // it changes, groups whenever they change.
    postToClientLocked(command,
                       command == QEL_CORE_COMMAND_GROUPS ? m_session->groupsJson() : m_session->trafficJson());
    return {};
}

// Needs no running core, and removing a client that was not registered also succeeds.
std::string CoreEngine::stopCommandClient(int command) {
    if (command != QEL_CORE_COMMAND_TRAFFIC && command != QEL_CORE_COMMAND_GROUPS)
        return "unknown command " + std::to_string(command);
    std::lock_guard clients(m_clients);
    m_clientPorts.erase(command);
    return {};
}

// Copies the session pointer and the address, then measures without engine locks, so a stop need
// not wait for the requests; the shared pointer keeps the session alive meanwhile. Members are
// measured one after another and the groups are posted once at the end. A failed member is logged
// and recorded but does not fail the call.
std::string CoreEngine::urlTest(const std::string &groupTag) {
    std::shared_ptr<CoreSession> session;
    std::string testUrl;
    {
        std::lock_guard lock(m_state);
        session = m_session;
        if (m_options)
            testUrl = m_options->connectionTestUrl;
    }
    if (!session)
        return kNotRunning;
    const auto group = session->group(groupTag);
    if (!group)
        return "outbound group not found: " + groupTag;
    // Every member goes out directly in this core, so each one is measured by its
    // own direct request.
    for (const std::string &member : group->members) {
        std::string error;
        std::optional<int64_t> delay;
        if (testUrl.empty())
            error = "no connectivity-check address in the options";
        else if (session->outboundType(member) == "block")
            error = "outbound blocks traffic";
        else
            delay = UrlTester::measure(testUrl, error);
        if (!delay)
            BoxLog::warn("url test of " + member + " failed: " + error);
        // The failure value differs from the 0 that groupsJson gives for a member not yet
        // measured, and it keeps the member from being picked as the fastest.
        session->recordDelay(member, delay.value_or(QEL_CORE_FAILED_DELAY));
    }
    postGroupsIfCurrent(session);
    return {};
}

} // namespace qelcore
