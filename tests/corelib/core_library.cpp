/*
 * Binds the core library's exported functions to function pointers at run time, wraps those C
 * calls in std::string, and gathers the messages that the core posts back. load() has to succeed
 * before a call wrapper is used, because the wrappers go through the pointers without checking
 * them. Texts are passed as writable copies that live until the wrapper returns. On the receiving
 * end, messenger() supplies the callback, post() files each text under its port, and the reading
 * methods share that map under one mutex.
 */
#include "core_library.h"

#include <chrono>

namespace {

// A null result turns into a non-empty text, so a test that expects the empty success text fails
// on it instead of building a string from null.
std::string copyResult(const char *result) { return result ? std::string(result) : std::string("<null result>"); }

// The + 1 takes the terminating zero along: "abc" gives four chars. A vector is used because its
// data() is writable.
std::vector<char> buffer(const std::string &text) { return std::vector<char>(text.c_str(), text.c_str() + text.size() + 1); }

} // namespace

bool CoreLibrary::load(QString &error) {
    m_library.setFileName(QStringLiteral(QEL_CORE_LIBRARY_PATH));
    if (!m_library.load()) {
        error = m_library.errorString();
        return false;
    }
    bool ok = true;
    // The cast type comes from the target itself, so one lambda serves every function pointer. A
    // missing symbol does not end the loading, so `error` ends up naming all that are absent.
    auto resolve = [&](auto &target, const char *name) {
        target = reinterpret_cast<std::remove_reference_t<decltype(target)>>(m_library.resolve(name));
        if (!target) {
            error += QStringLiteral("missing symbol %1; ").arg(QLatin1String(name));
            ok = false;
        }
    };
    resolve(setupOnce, "setupOnce");
    resolve(setup, "setup");
    resolve(parse, "parse");
    resolve(changeConfigOptions, "changeConfigOptions");
    resolve(start, "start");
    resolve(stop, "stop");
    resolve(restart, "restart");
    resolve(startCommandClient, "startCommandClient");
    resolve(stopCommandClient, "stopCommandClient");
    resolve(urlTest, "urlTest");
    return ok;
}

std::string CoreLibrary::callSetup(const std::string &base, const std::string &working, const std::string &temp,
                                   int64_t port) {
    auto b = buffer(base), w = buffer(working), t = buffer(temp);
    return copyResult(setup(b.data(), w.data(), t.data(), port, 0));
}

std::string CoreLibrary::callParse(const std::string &finalPath, const std::string &tempPath) {
    auto f = buffer(finalPath), t = buffer(tempPath);
    return copyResult(parse(f.data(), t.data(), 0));
}

std::string CoreLibrary::callChangeOptions(const std::string &json) {
    auto j = buffer(json);
    return copyResult(changeConfigOptions(j.data()));
}

std::string CoreLibrary::callStart(const std::string &path) {
    auto p = buffer(path);
    return copyResult(start(p.data(), 1));
}

std::string CoreLibrary::callStop() { return copyResult(stop()); }

std::string CoreLibrary::callRestart(const std::string &path) {
    auto p = buffer(path);
    return copyResult(restart(p.data(), 0));
}

std::string CoreLibrary::callStartCommandClient(int command, int64_t port) {
    return copyResult(startCommandClient(command, port));
}

std::string CoreLibrary::callStopCommandClient(int command) { return copyResult(stopCommandClient(command)); }

std::string CoreLibrary::callUrlTest(const std::string &tag) {
    auto t = buffer(tag);
    return copyResult(urlTest(t.data()));
}

QelCoreMessenger MessageCollector::messenger() { return QelCoreMessenger{this, &MessageCollector::post}; }

// Static, so that it fits a plain function pointer; `context` brings the collector back. The
// notification comes after the lock is released, so a woken waiter does not run straight into a
// held mutex.
void MessageCollector::post(void *context, int64_t port, const char *utf8) {
    auto *self = static_cast<MessageCollector *>(context);
    {
        std::lock_guard lock(self->m_mutex);
        self->m_messages[port].emplace_back(utf8 ? utf8 : "");
    }
    self->m_changed.notify_all();
}

std::vector<std::string> MessageCollector::messages(int64_t port) {
    std::lock_guard lock(m_mutex);
    return m_messages[port];
}

void MessageCollector::clear(int64_t port) {
    std::lock_guard lock(m_mutex);
    m_messages[port].clear();
}

// `done` is tested before the first wait, so texts that came earlier count too. It runs with
// m_mutex held and must not call messages() or clear(), which would lock the same mutex again.
bool MessageCollector::waitFor(int64_t port, const std::function<bool(const std::vector<std::string> &)> &done,
                               int timeoutMs) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done(m_messages[port]); });
}
