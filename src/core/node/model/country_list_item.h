#pragma once
// One group of lines as the server list shows it: a title, the membership
// level and its lines.

#include "foundation/model/record.h"
#include "foundation/preferences/country_model.h"

#include <QList>

namespace qel {

struct CountryListV2Item {
    QString name;
    GroupLevel level = GroupLevel::unknown;
    QList<CountryModel> countries;

    // {"title", "level", "countries"}; absent or null fields read as "",
    // unknown and no lines. "countries" must be a list of line objects, and
    // a field of the wrong kind fails the whole read (QelError).
    static CountryListV2Item fromJson(const Json& json);
    Json toJson() const;

    QEL_RECORD(CountryListV2Item, name, level, countries)
};

}  // namespace qel
