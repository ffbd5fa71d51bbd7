#pragma once
// Which order waits for payment, and the outcome of checking it.

#include <QString>
#include <variant>

namespace qel {

struct PendingOrderNone {};
struct PendingOrderWaiting {
    QString orderId;
};
struct PendingOrderQuerying {};
struct PendingOrderSuccess {};
struct PendingOrderFailed {
    QString message;
};

using PendingOrderState =
    std::variant<PendingOrderNone, PendingOrderWaiting, PendingOrderQuerying, PendingOrderSuccess, PendingOrderFailed>;

// "PendingOrderWaiting(orderId: o1)", "PendingOrderNone()", ...
QString pendingOrderStateText(const PendingOrderState& state);

}  // namespace qel
