/*
 * Makes reading an environment that has no override fail with an error.
 */
#include "vpn_core/core/app_info_holders.h"

#include "foundation/utils/result.h"

namespace qel {

ValueHolder<Environment>* requireEnvironmentOverride(Ref&)
{
    throw QelError(QStringLiteral("override environmentProvider"));
}

}  // namespace qel
