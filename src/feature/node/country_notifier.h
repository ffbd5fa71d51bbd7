#pragma once
// The line catalogue and the user's choice for screens, the tray and the
// connect controller. Operations never throw: failures end in the error
// variant of the published state.

#include "core/providers/provider_container.h"
#include "feature/node/model/country_state.h"
#include "feature/node/model/server_selection.h"
#include "feature/node/nodes_data_repository.h"

namespace qel {

class CountryNotifier : public Holder {
    Q_OBJECT
public:
    explicit CountryNotifier(std::shared_ptr<NodesDataRepository> repository) : m_repository(std::move(repository)) {}

    const CountrysState& state() const { return m_state; }

    // loading, then success, empty or error; returns the final value.
    QCoro::Task<CountrysState> loadServers();
    // Stores the line; a success list is re-marked by line id, ISO code and
    // level; any other state stays.
    QCoro::Task<void> selectCountry(CountryModel country);
    std::optional<CountryModel> selectedCountry() const { return m_repository->selectedCountry(); }

private:
    void setState(CountrysState state);
    std::shared_ptr<NodesDataRepository> m_repository;
    CountrysState m_state = CountrysState::none();
};

// Automatic at start; only the two operations change it.
class ServerSelectionNotifier : public Holder {
    Q_OBJECT
public:
    const ServerSelection::Ptr& state() const { return m_selection; }
    void setAutoMode() { set(ServerSelection::automatic()); }
    // Always a new selection, so listeners always hear of it.
    void setManualMode(CountryModel country) { set(ServerSelection::manual(std::move(country))); }

private:
    void set(ServerSelection::Ptr selection);
    ServerSelection::Ptr m_selection = ServerSelection::automatic();
};

// The nodes of the stored line (manual connects).
class NodesNotifier : public Holder {
    Q_OBJECT
public:
    explicit NodesNotifier(std::shared_ptr<NodesDataRepository> repository) : m_repository(std::move(repository)) {}
    const NodesState& state() const { return m_state; }
    // No stored line: error(countryInvalid) at once, without loading.
    QCoro::Task<NodesState> loadNodes();

private:
    void setState(NodesState state);
    std::shared_ptr<NodesDataRepository> m_repository;
    NodesState m_state = NodesState::none();
};

// The local configuration of one node; overlapping calls each return their
// own result and the last to finish is the published one.
class NodeConfigNotifier : public Holder {
    Q_OBJECT
public:
    explicit NodeConfigNotifier(std::shared_ptr<NodesDataRepository> repository) : m_repository(std::move(repository)) {}
    const NodeConfigState& state() const { return m_state; }
    QCoro::Task<NodeConfigState> loadConfig(QString nodeId);

private:
    void setState(NodeConfigState state);
    std::shared_ptr<NodesDataRepository> m_repository;
    NodeConfigState m_state = NodeConfigState::none();
};

extern const Provider<CountryNotifier> countryNotifierProvider;
extern const Provider<ServerSelectionNotifier> serverSelectionNotifierProvider;
extern const Provider<NodesNotifier> nodesNotifierProvider;
extern const Provider<NodeConfigNotifier> nodeConfigNotifierProvider;

}  // namespace qel
