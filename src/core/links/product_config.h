#pragma once
// The product's contact details from the service.

#include "core/api/api_readers.h"
#include "foundation/model/record.h"

#include <optional>

namespace qel {

// An optional text from the service: null is none; otherwise the value's
// text form trimmed, and an empty result is none.
std::optional<QString> serviceText(const api::Json* value);

struct ProductConfig {
    std::optional<QString> customerEmail;
    std::optional<QString> companyEmail;
    std::optional<QString> officialAddress;
    QEL_RECORD(ProductConfig, customerEmail, companyEmail, officialAddress)

    static ProductConfig fromJson(const api::Json& data);
};

}  // namespace qel
