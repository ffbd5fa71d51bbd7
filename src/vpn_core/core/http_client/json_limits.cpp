#include "vpn_core/core/http_client/json_limits.h"

namespace qel {

namespace {
struct TooDeep {};
}  // namespace

std::expected<nlohmann::ordered_json, JsonParseError> parseJsonBounded(const char* begin, const char* end, int maxDepth)
{
    using Json = nlohmann::ordered_json;
    // The parser itself keeps its own stack; stopping at the first container
    // that is too deep keeps the work bounded too.
    const Json::parser_callback_t limit = [maxDepth](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) && depth >= maxDepth)
            throw TooDeep{};
        return true;
    };
    try {
        return Json::parse(begin, end, limit);
    } catch (const TooDeep&) {
        return std::unexpected(JsonParseError::tooDeep);
    } catch (const nlohmann::json::exception&) {
        return std::unexpected(JsonParseError::format);
    }
}

}  // namespace qel
