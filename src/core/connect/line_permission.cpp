/*
 * Picks the line permission codes, 40042 to 40045 inclusive, out of a number, a response failure
 * or an exception, and holds the one to prompt for.
 */
#include "core/connect/line_permission.h"

#include "core/api/qel_api_exception.h"

namespace qel {

const Provider<ValueHolder<std::optional<int>>> linePermissionPromptProvider(
    QStringLiteral("linePermissionPromptProvider"), [](Ref&) { return new ValueHolder<std::optional<int>>(); });

std::optional<int> linePermissionCode(int code)
{
    if (code >= 40042 && code <= 40045)
        return code;
    return std::nullopt;
}

std::optional<int> linePermissionCode(const ResponseFailure& failure)
{
    if (const auto* api = failure.asApi())
        return linePermissionCode(api->code);
    return std::nullopt;
}

std::optional<int> linePermissionCode(const std::exception_ptr& error)
{
    // Rethrowing is the way to reach the type behind an exception_ptr; null or another type gives
    // nothing.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const QelApiException& e) {
        return linePermissionCode(e.code());
    } catch (...) {
    }
    return std::nullopt;
}

}  // namespace qel
