#pragma once
// What a refused line (codes 40042 to 40045) turns into: the upgrade or the
// invite form of the dialog, its membership tier, the group named on its
// tag, the locked line, and where accepting leads.

#include "core/node/model/country_state.h"
#include "core/node/model/server_selection.h"

#include <QString>
#include <optional>

namespace qel {

class Translations;

struct LockedLine {
    QString isoCode;
    QString name;
    bool operator==(const LockedLine&) const = default;
};

struct LinePermissionPlan {
    int code = 0;
    // The invite form (40044): invite friends for the free membership.
    bool invite = false;
    // The membership group accepting leads to: 100 for 40042, 200 for 40043,
    // none otherwise (the membership page without a preselected group).
    std::optional<int> targetGroup;
    // 1 to 3: the colours and the badge of the dialog.
    int tier = 3;
    std::optional<QString> groupLabel;
    std::optional<LockedLine> line;
};

// 1 for the invite form; else 3 without a group, 1 up to 50, 2 below 200, 3 above.
int linePermissionTier(bool invite, std::optional<int> targetGroup);

// The group named is the first shown group of the target level, or without
// one the group that holds the chosen line; the line is the chosen one
// (none in automatic selection), named in Chinese when the language is.
LinePermissionPlan linePermissionPlan(int code, const CountrysState& lines, const ServerSelection& selection,
                                      bool chinese);

// The tag above the title: the free line for the invite form; else the
// group's trimmed label with " exclusive line", or the members-only line
// when there is no label or it is blank.
QString linePermissionTag(const LinePermissionPlan& plan, const Translations& t);

}  // namespace qel
