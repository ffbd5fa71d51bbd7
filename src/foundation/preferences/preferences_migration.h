#pragma once
// Brings the store to the current version ("preferences_version", absent
// means 0), one step at a time, advancing the version after each step.

#include "foundation/preferences/preferences_migration_step.h"

#include <memory>
#include <vector>

namespace qel {

class PreferencesMigration {
public:
    static constexpr qint64 kCurrentVersion = 1;

    explicit PreferencesMigration(PreferencesStorePtr store);
    // Failures are not caught: they reach the start-up step.
    QCoro::Task<void> migrate();

private:
    PreferencesStorePtr m_store;
    std::vector<std::unique_ptr<PreferencesMigrationStep>> m_steps;
};

}  // namespace qel
