#pragma once
// The line catalogue and the user's choice for screens, the tray and the
// connect controller. Operations never throw: failures end in the error
// variant of the published state.

#include "foundation/providers/provider_container.h"
#include "core/node/model/country_state.h"
#include "core/node/model/server_selection.h"
#include "core/node/nodes_data_repository.h"

namespace qel {

class CountryNotifier : public ValueHolder<CountrysState> {
public:
    explicit CountryNotifier(std::shared_ptr<NodesDataRepository> repository) : m_repository(std::move(repository)) {}

    // loading, then success, empty or error; returns the final value.
    QCoro::Task<CountrysState> loadServers();
    // Stores the line; a success list is re-marked by line id, ISO code and
    // level; any other state stays.
    QCoro::Task<void> selectCountry(CountryModel country);
    std::optional<CountryModel> selectedCountry() const { return m_repository->selectedCountry(); }

private:
    std::shared_ptr<NodesDataRepository> m_repository;
};

// Automatic at start; only the two operations change it. Selections compare
// by identity, so a new manual selection always notifies.
class ServerSelectionNotifier : public ValueHolder<ServerSelection::Ptr> {
public:
    ServerSelectionNotifier() : ValueHolder(ServerSelection::automatic()) {}
    void setAutoMode() { set(ServerSelection::automatic()); }
    void setManualMode(CountryModel country) { set(ServerSelection::manual(std::move(country))); }
};

// The nodes of the stored line (manual connects).
class NodesNotifier : public ValueHolder<NodesState> {
public:
    explicit NodesNotifier(std::shared_ptr<NodesDataRepository> repository) : m_repository(std::move(repository)) {}
    // No stored line: error(countryInvalid) at once, without loading.
    QCoro::Task<NodesState> loadNodes();

private:
    std::shared_ptr<NodesDataRepository> m_repository;
};

// The local configuration of one node; overlapping calls each return their
// own result and the last to finish is the published one.
class NodeConfigNotifier : public ValueHolder<NodeConfigState> {
public:
    explicit NodeConfigNotifier(std::shared_ptr<NodesDataRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<NodeConfigState> loadConfig(QString nodeId);

private:
    std::shared_ptr<NodesDataRepository> m_repository;
};

extern const Provider<CountryNotifier> countryNotifierProvider;
extern const Provider<ServerSelectionNotifier> serverSelectionNotifierProvider;
extern const Provider<NodesNotifier> nodesNotifierProvider;
extern const Provider<NodeConfigNotifier> nodeConfigNotifierProvider;

}  // namespace qel
