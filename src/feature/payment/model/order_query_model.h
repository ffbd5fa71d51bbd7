#pragma once
// The check of one order: the request names it by "oid"; the answer's
// status 1 means paid, any other value or none means not paid.

#include "foundation/model/record.h"

#include <optional>

namespace qel {

struct OrderQueryRequest {
    QString orderId;
    QEL_RECORD(OrderQueryRequest, orderId)

    Json toJson() const { return Json{{"oid", orderId.toStdString()}}; }
};

struct OrderQueryResponse {
    std::optional<qint64> status;
    QEL_RECORD(OrderQueryResponse, status)

    bool isPaid() const { return status == 1; }
    Json toJson() const { return Json{{"status", status ? Json(*status) : Json(nullptr)}}; }
    // "status" an optional number, cut to a whole number (1.0 reads as 1);
    // another kind throws QelError.
    static OrderQueryResponse fromJson(const Json& map);
};

}  // namespace qel
