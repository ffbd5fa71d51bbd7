/*
 * Binds the functions the connect controller calls to the real holders of one container. Each
 * function looks its holder up when it is called, not when the set is built, and first checks that
 * the container still exists. The asynchronous ones read their captures from the function object,
 * so the set has to outlive the calls made through it.
 */
#include "core/connect/connect_collaborators.h"

#include "core/app_info/app_info_entity.h"
#include "core/connect/connect_profile.h"
#include "core/localization/locale_settings.h"
#include "core/network/http_client_provider.h"
#include "core/vpn/desktop/desktop_tun_service.h"
#include "core/node/country_notifier.h"
#include "core/node/node_providers.h"
#include "vpn_core/features/profile_add/add_profile.h"
#include "vpn_core/singbox/service/singbox_service.h"

#include <QPointer>

namespace qel {

namespace {

// Holds an auto-released holder while a call on it runs.
template <class H>
Subscription hold(ProviderContainer& container, const Provider<H>& provider)
{
    // The callback is empty because only the subscription's lifetime counts. Callers keep the
    // result in a local variable; dropped at once, it would hold nothing.
    return container.listen(provider, [](H*) {});
}

}  // namespace

ConnectCollaborators applicationConnectCollaborators(ProviderContainer& container)
{
    // Each function gets its own copy of this guarded pointer, which turns null when the container
    // is destroyed.
    QPointer<ProviderContainer> c(&container);
    ConnectCollaborators k;
    k.endpoints = TunnelEndpoints::fromBuild();
    k.autoNodes = [c]() -> Deferred<QList<NodeModel>, ResponseFailure> {
        if (!c)
            co_return std::unexpected(ResponseFailure::unexpected(QStringLiteral("container gone")));
        // A copy, so the request does not depend on the holder keeping its value until the answer
        // arrives.
        const NodesDatasource source = c->read(nodesDatasourceProvider)->value();
        co_return co_await source.getAutoCountryNodes();
    };
    k.selectedCountry = [c]() -> std::optional<CountryModel> {
        if (!c)
            return std::nullopt;
        // Subscribed before the read, so the holder cannot be released between the two.
        Subscription keep = hold(*c, countryNotifierProvider);
        return c->read(countryNotifierProvider)->selectedCountry();
    };
    k.loadNodes = [c]() -> QCoro::Task<NodesState> {
        if (!c)
            co_return NodesState::none();
        // Lives in the coroutine's frame and thus holds the notifier until the awaited load has
        // ended.
        Subscription keep = hold(*c, nodesNotifierProvider);
        co_return co_await c->read(nodesNotifierProvider)->loadNodes();
    };
    k.loadConfig = [c](QString nodeId) -> QCoro::Task<NodeConfigState> {
        if (!c)
            co_return NodeConfigState::none();
        Subscription keep = hold(*c, nodeConfigNotifierProvider);
        co_return co_await c->read(nodeConfigNotifierProvider)->loadConfig(std::move(nodeId));
    };
    k.addProfile = [c](QString content) -> QCoro::Task<std::expected<bool, QString>> {
        if (!c)
            co_return std::unexpected(QStringLiteral("container gone"));
        const auto& info = c->read(appInfoProvider)->state();
        // Loading is not started or awaited here: a call that comes too early is refused before
        // anything is stored.
        if (!info.hasValue())
            co_return std::unexpected(QStringLiteral("application information not loaded"));
        // Copied before the await, because info refers to the holder's state, which may change
        // meanwhile.
        const QString name = info.value().name;
        Subscription keep = hold(*c, addProfileProvider);
        const auto result = co_await c->read(addProfileProvider)->add(std::move(content), name);
        if (!result)
            co_return std::unexpected(result.error().toString());
        // The previous profile is retired only once the new one is active; on false it is left
        // alone. The container is checked again since it may have gone during the await.
        if (*result && c)
            co_await retirePreviousConnectProfile(*c);
        co_return *result;
    };
    k.ensureTunnelHelper = [c]() -> QCoro::Task<DesktopTunOperationResult> {
        // This result type is not an expected, so a lost container is reported by throwing, and
        // the caller has to be ready to catch.
        if (!c)
            throw QelError(QStringLiteral("container gone"));
        const DesktopTunService service = c->read(desktopTunServiceProvider)->service();
        co_return co_await service.ensureReady();
    };
    k.urlTest = [c]() -> QCoro::Task<std::expected<void, QString>> {
        if (!c)
            co_return std::unexpected(QStringLiteral("container gone"));
        QPointer<SingboxService> service(c->read(singboxServiceProvider));
        // The name must match the tag of the selector that tunnelConfig writes.
        const auto result = co_await service->urlTest(QStringLiteral("select"));
        if (!result)
            co_return std::unexpected(result.error());
        co_return {};
    };
    k.toastError = [c](const QString& message) {
        if (!c)
            return;
        // Without a sink the message is dropped silently.
        if (const auto sink = c->read(toastSinkProvider)->value())
            sink->error(message);
    };
    return k;
}

// Built from the container the provider is read in, so each container gets a set bound to its own
// holders.
const Provider<ValueHolder<ConnectCollaborators>> connectCollaboratorsProvider(
    QStringLiteral("connectCollaboratorsProvider"),
    [](Ref& ref) { return new ValueHolder<ConnectCollaborators>(applicationConnectCollaborators(ref.container())); });

}  // namespace qel
