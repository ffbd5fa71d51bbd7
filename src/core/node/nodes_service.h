#pragma once
// Reads and writes the stored selected line (the line a manual connect uses).

#include "foundation/preferences/country_model.h"
#include "foundation/providers/provider_container.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <optional>

namespace qel {

class NodesService {
public:
    explicit NodesService(QPointer<ProviderContainer> container) : m_container(std::move(container)) {}

    // None while the preferences store is not loaded, or nothing is stored.
    std::optional<CountryModel> selectedCountry() const;
    // Stores the line (none: the empty text); the stored value changes only
    // when the write succeeds.
    QCoro::Task<void> selected(std::optional<CountryModel> country) const;

private:
    QPointer<ProviderContainer> m_container;
};

}  // namespace qel
