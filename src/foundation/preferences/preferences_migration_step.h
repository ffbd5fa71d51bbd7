#pragma once
// One step of the preferences migration: brings a store from one version to
// the next.

#include "foundation/preferences/preferences_store.h"

#include <QCoro/QCoroTask>

namespace qel {

class PreferencesMigrationStep {
public:
    explicit PreferencesMigrationStep(PreferencesStorePtr store) : m_store(std::move(store)) {}
    virtual ~PreferencesMigrationStep() = default;
    virtual QCoro::Task<void> migrate() = 0;

protected:
    PreferencesStorePtr m_store;
};

}  // namespace qel
