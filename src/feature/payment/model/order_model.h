#pragma once
// One order of the signed-in user as the orders page lists it. Every field
// is an optional text; reading refuses any other kind.

#include "foundation/model/record.h"

#include <optional>

namespace qel {

struct OrderModel {
    std::optional<QString> information;
    std::optional<QString> orderId;
    std::optional<QString> payNumber;
    std::optional<QString> createdAt;
    std::optional<QString> payStatus;
    std::optional<QString> vipId;
    std::optional<QString> reply;
    QEL_RECORD(OrderModel, information, orderId, payNumber, createdAt, payStatus, vipId, reply)

    // "¥0" without an amount; else "¥" and the amount with two decimals
    // (0.00 when it is no number).
    QString formattedPayAmount() const;
    // Status "1", "paid" or "success", exactly as written.
    bool isPaid() const;

    Json toJson() const;
    static OrderModel fromJson(const Json& map);
    // A row of "/api/order_list" moved onto the record's keys.
    static OrderModel fromServiceRow(const Json& row);
    size_t hash() const;
};

}  // namespace qel
