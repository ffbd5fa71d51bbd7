/*
 * Turns the flat line list into regions in one pass, copying only the fields a region lists.
 */
#include "service/world_lines.h"

#include <algorithm>

namespace qel::service {

nlohmann::ordered_json regionsOfLines(const nlohmann::ordered_json& lines)
{
    using Json = nlohmann::ordered_json;
    Json regions = Json::array();
    for (const Json& line : lines) {
        const Json iso = line.value("iso_code", Json(""));
        auto region = std::find_if(regions.begin(), regions.end(), [&](const Json& r) { return r["iso_code"] == iso; });
        if (region == regions.end()) {
            // The region's first line sets its country name; lines without a code share the region
            // "".
            regions.push_back(Json{{"iso_code", iso}, {"country_name", line.value("country", Json(""))}, {"lines", Json::array()}});
            // push_back may move the array's storage, so the iterator is taken afresh.
            region = regions.end() - 1;
        }
        (*region)["lines"].push_back(
            Json{{"line_id", line.value("line_id", Json(""))}, {"name", line.value("name", Json(""))}, {"group", line.value("group", Json(0))}});
    }
    return regions;
}

}  // namespace qel::service
