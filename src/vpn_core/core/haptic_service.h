#pragma once
// Haptic feedback of three strengths, played only when the user's
// "haptic_feedback" preference (absent: true) allows it.

#include "foundation/providers/holder.h"
#include "foundation/providers/provider_container.h"

#include <QCoro/QCoroTask>
#include <functional>

namespace qel {

enum class HapticStrength { light, medium, heavy };

class HapticService : public ValueHolder<bool> {
public:
    // Plays one impact; desktops have no haptic device, so the default plays
    // nothing.
    using Player = std::function<QCoro::Task<void>(HapticStrength)>;

    explicit HapticService(bool enabled, Player player = {});

    QCoro::Task<void> lightImpact() { return impact(HapticStrength::light); }
    QCoro::Task<void> mediumImpact() { return impact(HapticStrength::medium); }
    QCoro::Task<void> heavyImpact() { return impact(HapticStrength::heavy); }

private:
    QCoro::Task<void> impact(HapticStrength strength);
    Player m_player;
};

// Keep-alive; reads "haptic_feedback" once and needs the loaded preferences
// store.
extern const Provider<HapticService> hapticServiceProvider;

}  // namespace qel
