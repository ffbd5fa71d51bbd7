#pragma once
// Where the home screen's outward taps lead that are not plain routes: the
// activity page for the float ball's link and the invite activity, both
// opened through the activity launchers on the router.

#include <QString>

namespace qel {

class ProviderContainer;

// The activity page for an address (not signed in), e.g. the float ball's link.
void openHomeActivity(ProviderContainer& container, const QString& bizCode, const QString& url);
// The invite activity; nothing while no service address has been chosen.
void openInviteActivity(ProviderContainer& container);

}  // namespace qel
