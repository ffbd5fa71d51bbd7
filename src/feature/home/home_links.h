#pragma once
// Where the home screen's outward taps lead: the activity page (the float
// ball's link, the invite activity) and the membership page.

#include <QString>
#include <optional>

namespace qel {

// "/activity" with the activity's business code, address and flags in its
// query, as the activity page reads them.
QString activityLocation(const QString& bizCode, const QString& url, bool needLogin);
// The invitation activity (signed in): its address comes from the service.
QString inviteActivityLocation();

}  // namespace qel
