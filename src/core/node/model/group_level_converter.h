#pragma once
// Reading and writing the membership group of a line (GroupLevel, kept with
// the stored selected line) in service JSON, and the line's display name.

#include "foundation/model/record.h"
#include "foundation/preferences/country_model.h"

namespace qel {

// null → unknown; an integer as it is; a text holding a decimal integer as
// that integer; anything else (a real, a boolean, a list, a map, other text)
// → unknown. The number then maps 50/100/200 to their level, all else unknown.
GroupLevel groupLevelFromJson(const Json& value);
// The wire number; unknown is -1.
Json groupLevelToJson(GroupLevel level);

// The service's name of the region when chinese, else the English name of
// the ISO code.
QString localizedName(const CountryModel& country, bool chinese);

}  // namespace qel
