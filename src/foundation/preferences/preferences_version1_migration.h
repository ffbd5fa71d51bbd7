#pragma once
// Version 0 to 1: older text forms of "service-mode" and "ipv6-mode", the
// two domain-strategy keys and the local DNS port key move to their present
// forms and keys; keys no longer used are removed.

#include "foundation/preferences/preferences_migration_step.h"

namespace qel {

class PreferencesVersion1Migration final : public PreferencesMigrationStep {
public:
    using PreferencesMigrationStep::PreferencesMigrationStep;
    QCoro::Task<void> migrate() override;

    static QString serviceModeMapper(const QString& text);
    static QString ipv6Mapper(const QString& text);
    static QString domainStrategyMapper(const QString& text);
};

}  // namespace qel
