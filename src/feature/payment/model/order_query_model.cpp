/*
 * Reads the order check's answer; a missing or null status becomes none, hence not paid.
 */
#include "feature/payment/model/order_query_model.h"

#include "feature/payment/model/wire_reading.h"

namespace qel {

OrderQueryResponse OrderQueryResponse::fromJson(const Json& map)
{
    return OrderQueryResponse{wire::optionalInteger(map, "status", "OrderQueryResponse")};
}

}  // namespace qel
