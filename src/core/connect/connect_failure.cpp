/*
 * Awaits the operation, keeps the message of a caught QelApiException until the handler is left,
 * then passes it to show if one was given.
 */
#include "core/connect/connect_failure.h"

#include "core/api/qel_api_exception.h"

#include <optional>

namespace qel {

QCoro::Task<void> showingConnectFailure(std::function<QCoro::Task<void>()> operation,
                                        std::function<void(const QString&)> show)
{
    std::optional<QString> message;
    try {
        co_await operation();
    } catch (const QelApiException& e) {
        message = e.message();
    }
    if (message && show)
        show(*message);
}

}  // namespace qel
