#pragma once
// The DNS leak test's state for its page. The holder is released when the
// page closes, so every visit starts at initial; a test still running then
// finishes unseen and its outcome is dropped. The repository (and its HTTP
// client) is made once and kept for the run.

#include "core/dns_leak_test/dns_leak_test_repository.h"
#include "core/dns_leak_test/dns_leak_test_state.h"
#include "foundation/providers/provider_container.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <memory>

namespace qel {

using DnsLeakTestRepositoryHolder = ValueHolder<std::shared_ptr<DnsLeakTestRepository>>;

class DnsLeakTestNotifier : public ValueHolder<DnsLeakTestState> {
    Q_OBJECT
public:
    // Starts at initial; tests are run by the container's repository.
    explicit DnsLeakTestNotifier(ProviderContainer* container, QObject* parent = nullptr);

    // Loading, then success with the result or error with the failure code.
    // Nothing guards against a second call while one runs: the page offers
    // no start while loading.
    QCoro::Task<void> performTest();

    // The holder was let go: a test still running must not publish.
    void release() { m_released = true; }

private:
    QPointer<ProviderContainer> m_container;
    bool m_released = false;
};

extern const Provider<DnsLeakTestRepositoryHolder> dnsLeakTestRepositoryProvider;
// Released when its last watcher leaves.
extern const Provider<DnsLeakTestNotifier> dnsLeakTestNotifierProvider;

}  // namespace qel
