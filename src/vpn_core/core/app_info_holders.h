#pragma once
// Builders shared by the application side's and the engine layer's
// environment and application-information holders.

#include "foundation/providers/holder.h"
#include "foundation/providers/provider_container.h"
#include "vpn_core/core/environment.h"
#include "vpn_core/core/package_info.h"

#include <QCoro/QCoroTask>
#include <functional>

namespace qel {

// The builder of an environment holder: it has no value of its own and
// fails with "override environmentProvider".
ValueHolder<Environment>* requireEnvironmentOverride(Ref& ref);

// The builder of an application-information holder: make(package, the
// watched environment), rebuilt when the environment changes.
template <class Entity>
std::function<AsyncHolder<Entity>*(Ref&)> appInfoBuilder(const Provider<ValueHolder<Environment>>& environment,
                                                        Entity (*make)(const PackageInfo&, Environment))
{
    return [&environment, make](Ref& ref) {
        const Environment env = ref.watch(environment)->value();
        auto* holder = new AsyncHolder<Entity>;
        holder->load([](Environment e, Entity (*m)(const PackageInfo&, Environment)) -> QCoro::Task<Entity> {
            co_return m(PackageInfo::current(), e);
        }(env, make));
        return holder;
    };
}

}  // namespace qel
