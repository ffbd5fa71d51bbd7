/*
 * Reads the contact details from the service's answer, treating null and blank values as none.
 */
#include "core/links/product_config.h"

namespace qel {

std::optional<QString> serviceText(const api::Json* value)
{
    if (!value || value->is_null())
        return std::nullopt;
    const QString text = api::string(value).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

ProductConfig ProductConfig::fromJson(const api::Json& data)
{
    const api::Json map = api::object(data);
    // The values are matched to the fields by position, and all share one type, so a swapped pair
    // would still compile.
    return ProductConfig{serviceText(api::member(map, "customer_email")), serviceText(api::member(map, "company_email")),
                         serviceText(api::member(map, "official_address"))};
}

}  // namespace qel
