/*
 * Decides from an error's kind and status whether the engine's retry loop may send again.
 */
#include "vpn_core/core/http_client/retry_policy.h"

#include <algorithm>
#include <array>

namespace qel {

namespace {
constexpr std::array kRetryStatuses{408, 429, 500, 502, 503, 504, 440, 499, 460, 598, 599, 520, 521, 522, 523, 524, 525, 527};
}

bool RetryPolicy::shouldRetry(const HttpError& error)
{
    switch (error.kind()) {
    case HttpError::Kind::Cancel:
        return false;
    case HttpError::Kind::BadResponse: {
        const auto status = error.status();
        if (!status)
            return true;
        // Only listed statuses are retried: a 503 is sent again, while a 404 fails at once.
        return std::ranges::find(kRetryStatuses, *status) != kRetryStatuses.end();
    }
    default:
        return true;
    }
}

}  // namespace qel
