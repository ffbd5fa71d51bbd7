#pragma once
// Helpers of the service-client tests: run a call to its end and read the
// code of its QelApiException; record toasts.

#include "core/api/qel_api_exception.h"
#include "core/network/toast_sink.h"

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>
#include <QStringList>

namespace qel::test {

struct ApiOutcome {
    int code = 0;  // 0: success
    QString message;
    std::optional<nlohmann::ordered_json> value;
};

// QCoro::waitFor never returns when the awaited task throws, so the
// exception is caught inside a coroutine first.
inline QCoro::Task<ApiOutcome> settle(QCoro::Task<std::optional<nlohmann::ordered_json>> task)
{
    ApiOutcome out;
    try {
        out.value = co_await std::move(task);
    } catch (const QelApiException& e) {
        out.code = e.code();
        out.message = e.message();
    } catch (const std::exception& e) {
        out.code = -1000;
        out.message = QString::fromUtf8(e.what());
    }
    co_return out;
}

inline ApiOutcome finish(QCoro::Task<std::optional<nlohmann::ordered_json>>&& task)
{
    return QCoro::waitFor(settle(std::move(task)));
}

class RecordingToasts : public ToastSink {
public:
    void error(const QString& message, int) override { errors.append(message); }
    void info(const QString&, int) override {}
    void success(const QString&, int) override {}
    void warning(const QString&, int) override {}
    void loading(const QString&) override {}
    void hide() override {}
    QStringList errors;
};

}  // namespace qel::test
