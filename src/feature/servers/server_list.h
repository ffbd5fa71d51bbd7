#pragma once
// What the server list shows of the line groups: the delay next to the line
// in use, which lines a search finds, and which group is on screen.

#include "core/node/model/country_list_item.h"

#include <QList>
#include <optional>

namespace qel {

// Delays at or above this are shown as a timeout.
inline constexpr qint64 kServerListTimeoutMs = 6000;

// "85ms" for a measured delay, the timeout text from 6000 ms, "" for none.
QString serverDelayLabel(qint64 delayMs, const QString& timeoutText);

// The search text as lines are matched against it: trimmed, lower case.
QString serverSearchQuery(const QString& text);

// An empty query matches every line; otherwise the query must be part of the
// line's shown name, the service's own name, the English name of its code
// or the code itself (all in lower case), so a search finds a line whichever
// language the user thinks of it in.
bool lineMatchesQuery(const CountryModel& line, const QString& query, bool chinese);

// Those names of the line in lower case, one per text line: worked out once
// per line, so a search over thousands of lines only looks for the query in
// them (a query is one line: the search field has no line breaks).
QString lineSearchText(const CountryModel& line, bool chinese);
bool searchTextMatches(const QString& searchText, const QString& query);

// The lines of a group that match, in the group's order.
QList<CountryModel> linesMatching(const QList<CountryModel>& lines, const QString& query, bool chinese);

// The position of the first group holding the line, if any.
std::optional<int> groupIndexOfLine(const QList<CountryListV2Item>& groups, const std::optional<CountryModel>& line);

// The group on screen: the one the user switched to, else the selected
// line's group, else the first; always within the groups there are (0 when
// there are none).
int shownGroupIndex(int groupCount, std::optional<int> switchedTo, std::optional<int> selectionGroup);

}  // namespace qel
