#pragma once
// Where the preparation of an activity stands, and why it failed.

#include <QString>
#include <variant>

namespace qel {

// Why an activity cannot open; each shows its own title.
struct ActivityUrlInvalid {
    bool operator==(const ActivityUrlInvalid&) const = default;
};
struct ActivityLoginRequired {
    bool operator==(const ActivityLoginRequired&) const = default;
};
struct ActivityNetwork {
    bool operator==(const ActivityNetwork&) const = default;
};
struct ActivityUnexpected {
    QString message;
    bool operator==(const ActivityUnexpected&) const = default;
};
using ActivityFailure = std::variant<ActivityUrlInvalid, ActivityLoginRequired, ActivityNetwork, ActivityUnexpected>;

// The text key of the failure's title, and its detail line ("" for none).
QString activityFailureTitleKey(const ActivityFailure& failure);
QString activityFailureDetail(const ActivityFailure& failure);

struct ActivityInitial {
    bool operator==(const ActivityInitial&) const = default;
};
struct ActivityLoading {
    bool operator==(const ActivityLoading&) const = default;
};
struct ActivityReady {
    // The final address.
    QString url;
    bool operator==(const ActivityReady&) const = default;
};
struct ActivityError {
    ActivityFailure failure;
    bool operator==(const ActivityError&) const = default;
};
using ActivityState = std::variant<ActivityInitial, ActivityLoading, ActivityReady, ActivityError>;

// The printed form: "ActivityReady(url: ...)" and the like; an address
// shows without its query.
QString toString(const ActivityState& state);

}  // namespace qel
