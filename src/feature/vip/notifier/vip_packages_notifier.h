#pragma once
// The catalogue state the membership page shows: loading while any load
// runs (the first, and each one after a reload or a new HTTP client), then
// the plans or the failure. Released with the last page that watches it;
// the next watcher loads again.

#include "feature/vip/model/vip_packages_state.h"
#include "foundation/providers/provider_container.h"

namespace qel {

// One load of the catalogue; a newer load replaces a running one.
extern const Provider<AsyncHolder<VipPackagesState>> vipPackagesLoadProvider;

class VipPackagesNotifier : public Holder {
    Q_OBJECT
public:
    explicit VipPackagesNotifier(ProviderContainer& container);

    const VipPackagesState& state() const { return m_state; }
    // Starts a new load at once and completes when its outcome is there.
    QCoro::Task<void> reload();

    // Follows one state of the load holder.
    void follow(const AsyncValue<VipPackagesState>& load);

private:
    QPointer<ProviderContainer> m_container;
    VipPackagesState m_state = VipPackagesState::loading();
};

extern const Provider<VipPackagesNotifier> vipPackagesNotifierProvider;

}  // namespace qel
