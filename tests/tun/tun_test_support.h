#pragma once
// Shared bits of the tunnel helper tests: log capture, driving a task on
// the fake clock, and the helper's port.

#include "foundation/logger/log_record.h"
#include "foundation/utils/clock.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QTcpSocket>
#include <memory>
#include <optional>

namespace qel::test {

class LogCapture : public LogPrinter {
public:
    void onLog(const LogRecord& record) override { lines << record.message; }
    QStringList lines;
    bool has(const QString& text) const { return lines.contains(text); }
};

inline std::shared_ptr<LogCapture> captureLogs()
{
    auto capture = std::make_shared<LogCapture>();
    setRootPrinter(capture, LoggerLevel::All);
    return capture;
}

template <class T>
QCoro::Task<void> storeResult(QCoro::Task<T> task, std::optional<T>* out)
{
    *out = co_await std::move(task);
}

// Runs the task, moving the fake clock on in steps until it is done.
template <class T>
std::optional<T> drive(QCoro::Task<T> task, FakeClock& clock, qint64 stepMs = 50, int maxSteps = 100'000)
{
    std::optional<T> out;
    auto runner = storeResult(std::move(task), &out);
    for (int i = 0; !out && i < maxSteps; ++i)
        clock.advance(stepMs);
    return out;
}

// Whether something accepts connections on 127.0.0.1:18020.
inline bool helperPortOpen()
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, 18020);
    return s.waitForConnected(1000);
}

}  // namespace qel::test
