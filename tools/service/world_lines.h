#pragma once
// The service's region list shape: the world keeps flat lines; the service
// answers regions, each with its ISO code, country name and lines.

#include <nlohmann/json.hpp>

namespace qel::service {

// Lines grouped by "iso_code" in order of first appearance: {"iso_code",
// "country_name", "lines": [{"line_id", "name", "group"}]}.
nlohmann::ordered_json regionsOfLines(const nlohmann::ordered_json& lines);

}  // namespace qel::service
