/*
 * Maps the connection's status to a rocket phase and phases to the names QML uses; nothing here
 * keeps state.
 */
#include "feature/home/rocket_phase.h"

namespace qel {

QString enumName(RocketPhase phase)
{
    switch (phase) {
    case RocketPhase::idle:
        return QStringLiteral("idle");
    case RocketPhase::igniting:
        return QStringLiteral("igniting");
    case RocketPhase::orbit:
        return QStringLiteral("orbit");
    }
    // Reached only by a value outside the enum, which then reads as idle.
    return QStringLiteral("idle");
}

RocketPhase rocketPhaseOf(const ConnectionStatus& status)
{
    switch (status.kind()) {
    case ConnectionStatus::Kind::connecting:
    case ConnectionStatus::Kind::disconnecting:
        return RocketPhase::igniting;
    case ConnectionStatus::Kind::connected:
        return RocketPhase::orbit;
    // Listed without a default label, so a compiler can warn when a new status kind isn't handled.
    case ConnectionStatus::Kind::disconnected:
        break;
    }
    return RocketPhase::idle;
}

bool isSwitching(const ConnectionStatus& status)
{
    return status.kind() == ConnectionStatus::Kind::connecting ||
           status.kind() == ConnectionStatus::Kind::disconnecting;
}

}  // namespace qel
