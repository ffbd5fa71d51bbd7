#pragma once
// Whether connects pick a line automatically or use one chosen line. Kept in
// memory only; automatic at every start. Selections are compared by identity:
// the automatic selection is one shared instance.

#include "foundation/preferences/country_model.h"

#include <memory>
#include <optional>

namespace qel {

enum class ServerSelectionMode { automatic, manual };
QString enumName(ServerSelectionMode mode);

class ServerSelection {
public:
    using Ptr = std::shared_ptr<const ServerSelection>;

    static Ptr automatic();
    static Ptr manual(std::optional<CountryModel> country);

    ServerSelectionMode mode() const { return m_mode; }
    bool isAuto() const { return m_mode == ServerSelectionMode::automatic; }
    // Always none in automatic mode.
    const std::optional<CountryModel>& country() const { return m_country; }

    // "Auto select" in the current language when automatic; else the line's
    // localized name, or "" without a line.
    QString getDisplayName(bool chinese) const;

private:
    ServerSelection(ServerSelectionMode mode, std::optional<CountryModel> country)
        : m_mode(mode), m_country(std::move(country))
    {
    }
    ServerSelectionMode m_mode;
    std::optional<CountryModel> m_country;
};

}  // namespace qel
