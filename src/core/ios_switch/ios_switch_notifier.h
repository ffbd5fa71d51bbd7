#pragma once
// The payment-channel switch for the membership screen and the start-up's
// "pay-mode" step. One fetch at a time; callers arriving meanwhile share it.

#include "core/ios_switch/ios_switch_datasource.h"
#include "core/ios_switch/ios_switch_service.h"

namespace qel {

class IosSwitchNotifier : public Holder {
    Q_OBJECT
public:
    IosSwitchNotifier(QPointer<ProviderContainer> container, bool storePlatform);

    const IosSwitchState& state() const { return m_state; }
    bool isFetching() const { return m_fetching; }

    // Fetches first while nothing is known yet.
    QCoro::Task<bool> ready();
    // The fetched value; before that the stored mark on a store platform,
    // else true.
    bool currentSwitch() const;
    QCoro::Task<void> fetch();

signals:
    void fetchDone();

private:
    QCoro::Task<void> runFetch();
    void setState(IosSwitchState state);

    QPointer<ProviderContainer> m_container;
    bool m_storePlatform;
    IosSwitchState m_state = IosSwitchInitial{};
    bool m_fetching = false;
};

extern const Provider<ValueHolder<IosSwitchService>> iosSwitchServiceProvider;
extern const Provider<ValueHolder<IosSwitchDatasource>> iosSwitchDatasourceProvider;
extern const Provider<IosSwitchNotifier> iosSwitchNotifierProvider;

}  // namespace qel
