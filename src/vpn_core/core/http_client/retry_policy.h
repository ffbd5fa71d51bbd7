#pragma once
// When a failed request of an engine is sent again, and after which waits.

#include "vpn_core/core/http_client/http_error.h"

#include <QList>

namespace qel {

struct RetryPolicy {
    // Waits before retries 1, 2, ...; empty means no retry.
    QList<qint64> delaysMs;

    // The schedule of the engine-layer client: three retries after 1, 2, 3 s.
    static RetryPolicy standard() { return RetryPolicy{{1000, 2000, 3000}}; }

    // Whether a failure is worth another attempt.
    static bool shouldRetry(const HttpError& error);
};

}  // namespace qel
