/*
 * Runs the line, node and configuration requests against the repository and publishes each outcome
 * as a state. The three loaders share one path: publish loading, await the repository, turn the
 * result into a final state, publish that if the notifier still exists, and return it.
 * selectCountry() hands the chosen line to the repository, and loadNodes() builds its request from
 * the line the repository reports as selected.
 */
#include "core/node/country_notifier.h"

#include "foundation/logger/logger.h"
#include "core/node/node_providers.h"

namespace qel {

namespace {

std::shared_ptr<NodesDataRepository> watchedRepository(Ref& ref)
{
    return ref.watch(nodesDataRepositoryProvider)->value();
}

}  // namespace

const Provider<CountryNotifier> countryNotifierProvider(
    QStringLiteral("countryNotifierProvider"), [](Ref& ref) { return new CountryNotifier(watchedRepository(ref)); },
    {.autoDispose = true});
const Provider<ServerSelectionNotifier> serverSelectionNotifierProvider(
    QStringLiteral("serverSelectionNotifierProvider"), [](Ref&) { return new ServerSelectionNotifier(); });
const Provider<NodesNotifier> nodesNotifierProvider(
    QStringLiteral("nodesNotifierProvider"), [](Ref& ref) { return new NodesNotifier(watchedRepository(ref)); },
    {.autoDispose = true});
const Provider<NodeConfigNotifier> nodeConfigNotifierProvider(
    QStringLiteral("nodeConfigNotifierProvider"),
    [](Ref& ref) { return new NodeConfigNotifier(watchedRepository(ref)); }, {.autoDispose = true});

QCoro::Task<CountrysState> CountryNotifier::loadServers()
{
    // The notifier can be destroyed while the coroutine is suspended. The QPointer shows that
    // after the await, and the local shared_ptr keeps the repository alive until the call has
    // finished.
    QPointer<CountryNotifier> self(this);
    auto repository = m_repository;
    set(CountrysState::loading());
    const auto result = co_await repository->getCountryList();
    // The failure test comes first because the list may be looked into only on a successful
    // result.
    CountrysState state = !result ? CountrysState::error(result.error())
                          : result->isEmpty() ? CountrysState::empty()
                                              : CountrysState::success(*result);
    Logger::named(QStringLiteral("CountryNotifier")).debug(QStringLiteral("线路加载") + state.toString());
    if (self)
        self->set(state);
    // Returned even when the notifier is gone, so the awaiting caller still learns the outcome.
    co_return state;
}

// The line is taken by value: it is compared again after the suspension, when a caller's reference
// could be dangling.
QCoro::Task<void> CountryNotifier::selectCountry(CountryModel country)
{
    QPointer<CountryNotifier> self(this);
    auto repository = m_repository;
    co_await repository->selectCountry(country);
    // The state is looked at after the await, so the marks go onto the list that is current by
    // then.
    if (!self || !self->m_value.isSuccess())
        co_return;
    QList<CountryListV2Item> groups = self->m_value.value();
    for (CountryListV2Item& group : groups) {
        // All three fields must match. A line with the same lineId and isoCode but another
        // vipLevel loses its mark, and so does the previous choice.
        for (CountryModel& line : group.countries)
            line.isSelected = line.lineId == country.lineId && line.isoCode == country.isoCode &&
                              line.vipLevel == country.vipLevel;
    }
    self->set(CountrysState::success(std::move(groups)));
}

QCoro::Task<NodesState> NodesNotifier::loadNodes()
{
    QPointer<NodesNotifier> self(this);
    auto repository = m_repository;
    // Checked before loading is published, so without a stored line listeners see the error alone.
    const std::optional<CountryModel> stored = repository->selectedCountry();
    if (!stored) {
        NodesState state = NodesState::error(NodeFailure::countryInvalid());
        set(state);
        co_return state;
    }
    const NodeRequest request{stored->lineId, stored->isoCode, groupLevelCode(stored->vipLevel)};
    set(NodesState::loading());
    const auto result = co_await repository->getNodes(request);
    NodesState state = !result ? NodesState::error(result.error())
                       : result->isEmpty() ? NodesState::empty()
                                           : NodesState::success(*result);
    Logger::named(QStringLiteral("NodesNotifier")).debug(QStringLiteral("获取节点") + state.toString());
    if (self)
        self->set(state);
    co_return state;
}

QCoro::Task<NodeConfigState> NodeConfigNotifier::loadConfig(QString nodeId)
{
    QPointer<NodeConfigNotifier> self(this);
    auto repository = m_repository;
    set(NodeConfigState::loading());
    NodeConfigRequest request{std::move(nodeId)};
    const auto result = co_await repository->getNodeConfig(std::move(request));
    NodeConfigState state = result ? NodeConfigState::success(*result) : NodeConfigState::error(result.error());
    // Unlike the other two loaders, this one puts no state text into the log, neither for a
    // success nor for a failure.
    Logger::named(QStringLiteral("NodeConfigNotifier")).debug(QStringLiteral("节点配置请求完成（敏感字段不记录）"));
    if (self)
        self->set(state);
    co_return state;
}

}  // namespace qel
