#pragma once

#include "foundation/providers/provider_container.h"
#include "foundation/utils/result.h"
#include "vpn_core/features/config_option/config_option_failure.h"
#include "vpn_core/singbox/model/singbox_config_option.h"

#include <QPointer>

namespace qel {

// Where the connection repository gets the current option record.
class ConfigOptionRepository : public Holder {
    Q_OBJECT
public:
    explicit ConfigOptionRepository(ProviderContainer& container);

    // The record built from the option preferences at this moment; any error
    // on the way becomes ConfigOptionFailure::unexpected.
    Deferred<SingboxConfigOption, ConfigOptionFailure> getFullSingboxConfigOption();

private:
    QPointer<ProviderContainer> m_container;
};

// Creating it needs the loaded preferences store.
extern const Provider<ConfigOptionRepository> configOptionRepositoryProvider;

}  // namespace qel
