/*
 * Translates membership levels from and to their JSON numbers and picks the name under which a
 * line is displayed.
 */
#include "core/node/model/group_level_converter.h"

#include "vpn_core/utils/country_name_mapper.h"

namespace qel {

GroupLevel groupLevelFromJson(const Json& value)
{
    if (value.is_number_integer())
        return groupLevelFromCode(value.get<qint64>());
    if (value.is_string()) {
        bool ok = false;
        const qint64 code = QString::fromStdString(value.get<std::string>()).toLongLong(&ok, 10);
        // The text must be a number as a whole: "100" gives the level of 100, while "100a" clears
        // ok and gives unknown.
        return ok ? groupLevelFromCode(code) : GroupLevel::unknown;
    }
    return GroupLevel::unknown;
}

Json groupLevelToJson(GroupLevel level)
{
    return groupLevelCode(level);
}

QString localizedName(const CountryModel& country, bool chinese)
{
    return chinese ? country.country : CountryNameMapper::getEnglishName(country.isoCode);
}

}  // namespace qel
