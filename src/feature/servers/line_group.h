#pragma once
// How every screen reads the line groups: which groups are shown, their
// titles and badge tiers, whether two line records mean the same line, and
// which group holds a line.

#include "core/node/model/country_state.h"

#include <QList>
#include <QPair>
#include <optional>

namespace qel {

// The groups of a success state that hold at least one line, in order; no
// groups for any other state.
QList<CountryListV2Item> lineGroups(const CountrysState& state);

// The trimmed title, or "#" and the level's wire number when it is blank.
QString groupLabel(const CountryListV2Item& group);
// Badge tier: 1 up to 50, 3 from 200, 2 between and for unknown.
int groupTier(const CountryListV2Item& group);
bool groupContainsLine(const CountryListV2Item& group, const CountryModel& country);

// Same level, and the same line id when both have one, else the same ISO
// code (case counts).
bool sameLine(const CountryModel& a, const CountryModel& b);

std::optional<CountryListV2Item> groupOfLine(const CountrysState& state, const std::optional<CountryModel>& country);

// Wire number → label of the shown groups of known level, in first-seen
// order; a later group of the same level gives the label.
QList<QPair<int, QString>> lineGroupNames(const CountrysState& state);

}  // namespace qel
