/*
 * Once installed as the root printer, the capture receives records through onLog and stores them
 * under a mutex, so a test can read them while other threads log.
 */
#pragma once
// Keeps every log line ("<logger>: <message>", then error and stack) while installed.

#include "foundation/logger/log_record.h"

#include <QStringList>
#include <memory>
#include <mutex>

class LogCapture final : public qel::LogPrinter {
public:
    static std::shared_ptr<LogCapture> install()
    {
        auto capture = std::make_shared<LogCapture>();
        qel::setRootPrinter(capture, qel::LoggerLevel::All);
        return capture;
    }
    // The pointer from install() keeps the captured lines readable after this.
    static void uninstall() { qel::setRootPrinter(nullptr, qel::LoggerLevel::All); }

    void onLog(const qel::LogRecord& r) override
    {
        std::lock_guard lock(m_mutex);
        m_lines << r.loggerName + QStringLiteral(": ") + r.message;
        if (!r.error.isEmpty())
            m_lines << r.error;
        if (!r.stackTrace.isEmpty())
            m_lines << r.stackTrace;
    }
    // Returns a copy, so the caller searches it without holding the lock.
    QStringList lines()
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    QStringList m_lines;
};
