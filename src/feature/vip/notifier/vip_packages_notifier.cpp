/*
 * Runs one catalogue request in a load provider and turns that provider's progress into the state
 * the page reads. A failure the repository returns arrives as data that already holds an error
 * state; an exception arrives as a failed load, and follow makes an error state of it too. So
 * watchers of the notifier see one kind of failure whichever way it came. A reload drops the load
 * provider's value and waits for the notifier to leave loading.
 */
#include "feature/vip/notifier/vip_packages_notifier.h"

#include "feature/vip/data/vip_datasource.h"

#include <QCoro/QCoroSignal>

namespace qel {

namespace {

// Outside the coroutine: g++ 12 warns of an uninitialised failure when the
// state is built in the coroutine's frame.
[[gnu::noinline]] VipPackagesState stateOf(const Result<VipPackagesResponse, ResponseFailure>& result)
{
    if (!result)
        return VipPackagesState::error(result.error());
    return VipPackagesState::success(*result);
}

QCoro::Task<VipPackagesState> loadCatalogue(std::shared_ptr<const VipRepository> repository)
{
    const auto result = co_await repository->getAllVipPackages();
    co_return stateOf(result);
}

}  // namespace

const Provider<AsyncHolder<VipPackagesState>> vipPackagesLoadProvider(
    QStringLiteral("vipPackagesLoadProvider"),
    [](Ref& ref) {
        auto* holder = new AsyncHolder<VipPackagesState>();
        holder->load(loadCatalogue(ref.watch(vipRepositoryProvider)->value()));
        return holder;
    },
    {.autoDispose = true});

VipPackagesNotifier::VipPackagesNotifier(ProviderContainer& container) : m_container(&container) {}

void VipPackagesNotifier::follow(const AsyncValue<VipPackagesState>& load)
{
    // Loading is the starting value, so a load that has neither data nor an error shows as
    // loading.
    VipPackagesState next = VipPackagesState::loading();
    if (load.kind() == AsyncValue<VipPackagesState>::Kind::Data)
        next = load.value();
    else if (load.hasError())
        next = VipPackagesState::error(ResponseFailure::unexpected(load.error().error, load.error().stackTrace));
    m_state = std::move(next);
    emit changed();
}

QCoro::Task<void> VipPackagesNotifier::reload()
{
    // The notifier can be released while the coroutine waits, so the loop tests the guard before
    // it reads the state.
    QPointer<VipPackagesNotifier> self(this);
    if (!m_container)
        co_return;
    m_container->invalidate(vipPackagesLoadProvider);
    // A signal alone does not end the wait, since follow also emits for loading states; the state
    // is read again after each one.
    while (self && self->m_state.isLoading())
        co_await qCoro(static_cast<Holder*>(self.data()), &Holder::changed);
}

const Provider<VipPackagesNotifier> vipPackagesNotifierProvider(
    QStringLiteral("vipPackagesNotifierProvider"),
    [](Ref& ref) {
        auto* notifier = new VipPackagesNotifier(ref.container());
        // The listener holds a guarded pointer, so a load state delivered after the notifier is
        // gone does nothing.
        QPointer<VipPackagesNotifier> guard(notifier);
        ref.listen(
            vipPackagesLoadProvider,
            [guard](AsyncHolder<VipPackagesState>* load) {
                if (guard)
                    guard->follow(load->state());
            },
            true);
        return notifier;
    },
    {.autoDispose = true});

}  // namespace qel

#include "moc_vip_packages_notifier.cpp"
