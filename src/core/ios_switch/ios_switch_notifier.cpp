/*
 * Works out whether purchases are paid through the service's channels and publishes the answer as
 * a state that listeners can follow. fetch() admits one run at a time, and runFetch() hands
 * resolvePayMode the callbacks for reading the stored mark, asking the service and storing its
 * answer. ready() and currentSwitch() then answer from the state, or from a fallback while there
 * is no result. The coroutines hold QPointers and test them again after waiting, because the
 * notifier or the container may be gone by then.
 */
#include "core/ios_switch/ios_switch_notifier.h"

#include "core/app_info/app_info_entity.h"
#include "foundation/logger/logger.h"
#include "core/network/http_client_provider.h"

#include <QCoro/QCoroSignal>

namespace qel {

const Provider<ValueHolder<IosSwitchService>> iosSwitchServiceProvider(
    QStringLiteral("iosSwitchServiceProvider"),
    [](Ref& ref) { return new ValueHolder<IosSwitchService>(IosSwitchService(&ref.container())); },
    {.autoDispose = true});

const Provider<ValueHolder<IosSwitchDatasource>> iosSwitchDatasourceProvider(
    QStringLiteral("iosSwitchDatasourceProvider"),
    [](Ref& ref) {
        return new ValueHolder<IosSwitchDatasource>(IosSwitchDatasource(ref.watch(httpClientProvider)->client()));
    },
    {.autoDispose = true});

// payModeIsIOS() is constant false, so this notifier is built with storePlatform false and
// resolvePayMode gives true without asking the service.
const Provider<IosSwitchNotifier> iosSwitchNotifierProvider(QStringLiteral("iosSwitchNotifierProvider"), [](Ref& ref) {
    return new IosSwitchNotifier(&ref.container(), payModeIsIOS());
});

namespace {

QCoro::Task<QString> appVersion(QPointer<ProviderContainer> container)
{
    QPointer<AsyncHolder<AppInfoEntity>> holder(container->read(appInfoProvider));
    // A change may leave the holder still loading, so its state is read afresh after each signal
    // until there is data or an error.
    while (holder) {
        const auto& state = holder->state();
        if (state.kind() == AsyncValue<AppInfoEntity>::Kind::Data)
            co_return state.value().version;
        if (state.hasError())
            throw QelError(state.error().error);
        co_await qCoro(holder.data(), &Holder::changed);
    }
    throw QelError(QStringLiteral("the application information was released"));
}

// The service's answer, or none for any failure.
QCoro::Task<std::optional<bool>> fetchRemote(QPointer<ProviderContainer> container)
{
    try {
        if (!container)
            co_return std::nullopt;
        const QString version = co_await appVersion(container);
        if (!container)
            co_return std::nullopt;
        // Copied into the coroutine's frame, so the request does not depend on the
        // released-when-unused holder staying alive.
        const IosSwitchDatasource datasource = container->read(iosSwitchDatasourceProvider)->value();
        IosSwitchRequest request{version};
        const auto result = co_await datasource.fetchIosSwitch(std::move(request));
        if (!result)
            co_return std::nullopt;
        // A false here is still an answer and gets stored; only none makes resolvePayMode fall
        // back to the mark.
        co_return result->isSwitch;
    } catch (const std::exception& e) {
        Logger::named(QStringLiteral("IosSwitchNotifier")).warning(QStringLiteral("switch fetch failed"), QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

}  // namespace

IosSwitchNotifier::IosSwitchNotifier(QPointer<ProviderContainer> container, bool storePlatform)
    : m_container(std::move(container)), m_storePlatform(storePlatform)
{
}

void IosSwitchNotifier::setState(IosSwitchState state)
{
    // Stored before the signal, so a listener that calls state() from its slot sees the new value.
    m_state = state;
    emit changed();
}

bool IosSwitchNotifier::currentSwitch() const
{
    if (const auto* success = std::get_if<IosSwitchSuccess>(&m_state))
        return success->value;
    // Reached in the initial and loading states; a repeated fetch replaces an earlier success with
    // loading, so these fallbacks apply again until it ends.
    if (!m_storePlatform)
        return true;
    return m_container ? m_container->read(iosSwitchServiceProvider)->value().localMark() : false;
}

QCoro::Task<bool> IosSwitchNotifier::ready()
{
    QPointer<IosSwitchNotifier> self(this);
    // In the loading state fetch() joins the running request instead of starting another.
    if (!std::holds_alternative<IosSwitchSuccess>(m_state))
        co_await fetch();
    if (!self)
        co_return true;
    co_return self->currentSwitch();
}

QCoro::Task<void> IosSwitchNotifier::fetch()
{
    QPointer<IosSwitchNotifier> self(this);
    if (m_fetching) {
        co_await qCoro(this, &IosSwitchNotifier::fetchDone);
        co_return;
    }
    // Set before runFetch() emits its loading state, so a listener that calls fetch() from that
    // signal waits rather than starting a second run.
    m_fetching = true;
    co_await runFetch();
    if (!self)
        co_return;
    // Cleared before fetchDone, so a woken caller that fetches again starts a new run.
    self->m_fetching = false;
    emit self->fetchDone();
}

QCoro::Task<void> IosSwitchNotifier::runFetch()
{
    QPointer<IosSwitchNotifier> self(this);
    QPointer<ProviderContainer> container = m_container;
    setState(IosSwitchLoading{});
    bool value = true;
    try {
        const IosSwitchService service = container ? container->read(iosSwitchServiceProvider)->value()
                                                   : IosSwitchService(nullptr);
        // The callbacks capture copies and never this, so they stay usable when the notifier is
        // destroyed during the wait.
        std::function<bool()> readMark = [service] { return service.localMark(); };
        std::function<QCoro::Task<std::optional<bool>>()> remote = [container] { return fetchRemote(container); };
        std::function<QCoro::Task<void>(bool)> writeMark = [service](bool v) { return service.updateLocalMark(v); };
        const bool storePlatform = m_storePlatform;
        value = co_await resolvePayMode(std::move(readMark), storePlatform, std::move(remote), std::move(writeMark));
    } catch (const std::exception& e) {
        Logger::named(QStringLiteral("IosSwitchNotifier")).warning(QStringLiteral("switch not resolved"), QString::fromUtf8(e.what()));
        // The state is still loading here, so currentSwitch() gives the stored mark on a store
        // platform and true elsewhere.
        value = self ? self->currentSwitch() : true;
    }
    // A caught failure also ends as a success state, so ready() does not retry; a new attempt
    // needs fetch().
    if (self)
        self->setState(IosSwitchSuccess{value});
}

}  // namespace qel

#include "moc_ios_switch_notifier.cpp"
