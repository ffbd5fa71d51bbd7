/*
 * Converts one group of lines between JSON and CountryListV2Item, leaving the level to the group
 * level converter and each line to CountryModel. A title or list of the wrong kind throws, while
 * an unusable level only becomes unknown.
 */
#include "core/node/model/country_list_item.h"

#include "core/node/model/group_level_converter.h"
#include "core/node/model/json_fields.h"
#include "foundation/utils/result.h"

namespace qel {

CountryListV2Item CountryListV2Item::fromJson(const Json& json)
{
    static constexpr const char* kRecord = "CountryListV2Item";
    fields::requireObject(json, kRecord);
    CountryListV2Item item;
    item.name = fields::text(json, "title", kRecord);
    // Only absence needs a test here, since groupLevelFromJson() takes null and foreign kinds
    // itself.
    if (auto it = json.find("level"); it != json.end())
        item.level = groupLevelFromJson(*it);
    if (auto it = json.find("countries"); it != json.end() && !it->is_null()) {
        if (!it->is_array())
            throw QelError(QStringLiteral("CountryListV2Item: \"countries\" is not a list"));
        for (const Json& line : *it)
            item.countries.append(CountryModel::fromJson(line));
    }
    return item;
}

Json CountryListV2Item::toJson() const
{
    Json json = Json::object();
    json["title"] = name.toStdString();
    // An unknown level is written as -1, which reads back as unknown.
    json["level"] = groupLevelToJson(level);
    json["countries"] = Json::array();
    for (const CountryModel& c : countries)
        json["countries"].push_back(c.toJson());
    return json;
}

}  // namespace qel
