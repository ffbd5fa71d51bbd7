#pragma once

#include "qel_core_api.h"

#include <QLibrary>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The built core library, loaded by path and resolved by name as the client
// does. Every call returns the result text copied at once.
class CoreLibrary {
public:
    bool load(QString &error);

    QelCoreSetupOnceFn setupOnce = nullptr;
    QelCoreSetupFn setup = nullptr;
    QelCoreParseFn parse = nullptr;
    QelCoreChangeConfigOptionsFn changeConfigOptions = nullptr;
    QelCoreStartFn start = nullptr;
    QelCoreStopFn stop = nullptr;
    QelCoreRestartFn restart = nullptr;
    QelCoreStartCommandClientFn startCommandClient = nullptr;
    QelCoreStopCommandClientFn stopCommandClient = nullptr;
    QelCoreUrlTestFn urlTest = nullptr;

    // Calls with texts given as std::string; results copied.
    std::string callSetup(const std::string &base, const std::string &working, const std::string &temp, int64_t port);
    std::string callParse(const std::string &finalPath, const std::string &tempPath);
    std::string callChangeOptions(const std::string &json);
    std::string callStart(const std::string &path);
    std::string callStop();
    std::string callRestart(const std::string &path);
    std::string callStartCommandClient(int command, int64_t port);
    std::string callStopCommandClient(int command);
    std::string callUrlTest(const std::string &tag);

private:
    QLibrary m_library;
};

// The test's messaging interface: keeps every text posted to every port.
class MessageCollector {
public:
    QelCoreMessenger messenger();
    std::vector<std::string> messages(int64_t port);
    void clear(int64_t port);
    // Waits (bounded) until the texts of `port` satisfy `done`; false on time-out.
    bool waitFor(int64_t port, const std::function<bool(const std::vector<std::string> &)> &done, int timeoutMs = 10000);

private:
    static void post(void *context, int64_t port, const char *utf8);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<int64_t, std::vector<std::string>> m_messages;
};
