/*
 * Runs a DNS leak test for a page and publishes its stages as state. performTest sets loading,
 * awaits the container's repository and then sets success or error. Disposing the provider marks
 * the notifier as released, and the resumed coroutine checks that mark before it publishes.
 */
#include "core/dns_leak_test/dns_leak_test_notifier.h"

namespace qel {

const Provider<DnsLeakTestRepositoryHolder> dnsLeakTestRepositoryProvider(
    QStringLiteral("dnsLeakTestRepositoryProvider"),
    [](Ref&) { return new DnsLeakTestRepositoryHolder(std::make_shared<DnsLeakTestRepository>()); });

const Provider<DnsLeakTestNotifier> dnsLeakTestNotifierProvider(
    QStringLiteral("dnsLeakTestNotifierProvider"),
    [](Ref& ref) {
        auto* notifier = new DnsLeakTestNotifier(&ref.container());
        // Reads null once the notifier is destroyed, so the dispose callback works whichever of
        // the two goes first.
        QPointer<DnsLeakTestNotifier> guard(notifier);
        ref.onDispose([guard] {
            if (guard)
                guard->release();
        });
        return notifier;
    },
    ProviderOptions{.autoDispose = true});

DnsLeakTestNotifier::DnsLeakTestNotifier(ProviderContainer* container, QObject* parent)
    : ValueHolder<DnsLeakTestState>(DnsLeakTestState::initial(), parent), m_container(container)
{
}

QCoro::Task<void> DnsLeakTestNotifier::performTest()
{
    // The notifier may be destroyed during the co_await, so the code after it tests self before
    // touching a member.
    QPointer<DnsLeakTestNotifier> self(this);
    if (m_released || !m_container)
        co_return;
    set(DnsLeakTestState::loading());
    // Shared, so a test outlives a container torn down while it runs.
    const std::shared_ptr<DnsLeakTestRepository> repository = m_container->read(dnsLeakTestRepositoryProvider)->value();
    const auto outcome = co_await repository->performDnsLeakTest();
    if (!self || self->m_released)
        co_return;
    self->set(outcome ? DnsLeakTestState::success(*outcome) : DnsLeakTestState::error(outcome.error()));
}

}  // namespace qel

#include "moc_dns_leak_test_notifier.cpp"
