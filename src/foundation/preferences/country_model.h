#pragma once
// The record of one country line as the selected-country preference keeps
// it, with its JSON object form.

#include "foundation/model/record.h"

#include <QString>

namespace qel {

// Membership level of a line, by its service code.
enum class GroupLevel { unknown = -1, free = 50, vip = 100, superVip = 200 };

QString enumName(GroupLevel level);
int groupLevelCode(GroupLevel level);
// 50, 100, 200 give their level; anything else unknown.
GroupLevel groupLevelFromCode(qint64 code);

struct CountryModel {
    QString lineId;
    QString country;
    QString isoCode;
    GroupLevel vipLevel = GroupLevel::unknown;
    bool isSelected = false;

    bool operator==(const CountryModel&) const = default;
    QString toString() const;

    // {"line_id", "country", "iso_code", "vip_level" (code), "isSelected"}.
    Json toJson() const;
    // Missing texts read as "", a missing or unknown level as unknown, a
    // missing flag as false; "vip_level" may be an integer or a text holding
    // one. A field of another kind, or a non-object, throws QelError.
    static CountryModel fromJson(const Json& json);
};

}  // namespace qel
