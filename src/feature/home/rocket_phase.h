#pragma once
// The home screen's view of the connection: the rocket waits on the ground,
// ignites while the tunnel switches, and flies in orbit while connected.

#include "vpn_core/features/connection/connection_status.h"

#include <QString>

namespace qel {

// In this order: comparisons use it.
enum class RocketPhase { idle = 0, igniting = 1, orbit = 2 };

QString enumName(RocketPhase phase);

// Connecting or disconnecting ignite; connected is the orbit; anything else idle.
RocketPhase rocketPhaseOf(const ConnectionStatus& status);

// The launch controls do nothing while the tunnel is switching.
bool isSwitching(const ConnectionStatus& status);

}  // namespace qel
