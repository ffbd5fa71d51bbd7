/*
 * Builds the engine's record about the application and prints it for HTTP requests and logs.
 * Reading appInfoProvider takes the environment from environmentProvider, then hands it with the
 * package data to makeAppInfo(); without an environment override that first read throws and no
 * record is made.
 */
#include "vpn_core/core/app_info_entity.h"

#include "vpn_core/core/app_info_holders.h"
#include "vpn_core/core/platform_values.h"

#include <QHashFunctions>

namespace qel::vpn {

QString AppInfoEntity::userAgent() const
{
    return QStringLiteral("CorvaneNext/") + version + QStringLiteral(" (") + operatingSystem +
           QStringLiteral(") like ClashMeta v2ray sing-box");
}

QString AppInfoEntity::format() const
{
    return name + QStringLiteral(" v") + version + QStringLiteral(" (") + buildNumber + QStringLiteral(") [") +
           enumName(environment) + QStringLiteral("]\n") + enumName(release) + QStringLiteral(" release\n") +
           operatingSystem + QStringLiteral(" [") + operatingSystemVersion + u']';
}

QString AppInfoEntity::toString() const
{
    return QStringLiteral("AppInfoEntity(name: ") + name + QStringLiteral(", packageName: ") + packageName +
           QStringLiteral(", version: ") + version + QStringLiteral(", buildNumber: ") + buildNumber +
           QStringLiteral(", release: ") + printedForm(release) + QStringLiteral(", operatingSystem: ") +
           operatingSystem + QStringLiteral(", operatingSystemVersion: ") + operatingSystemVersion +
           QStringLiteral(", environment: ") + printedForm(environment) + u')';
}

std::size_t qHash(const AppInfoEntity& i, std::size_t seed)
{
    // Covers the same eight fields as the defaulted ==, so equal records hash alike; a field added
    // to the struct belongs here too.
    return qHashMulti(seed, i.name, i.packageName, i.version, i.buildNumber, int(i.release), i.operatingSystem,
                      i.operatingSystemVersion, int(i.environment));
}

AppInfoEntity makeAppInfo(const PackageInfo& package, Environment environment)
{
    // Values are matched to the fields by position, and six of the eight are strings, so a swapped
    // pair would still compile.
    return {package.name,
            package.packageName,
            package.version,
            package.buildNumber,
            readRelease(),
            platform::operatingSystem(),
            platform::operatingSystemVersion(),
            environment};
}

const Provider<ValueHolder<Environment>> environmentProvider("environmentProvider", requireEnvironmentOverride);

// The builder keeps a reference to environmentProvider, which therefore has to outlive this
// object; being defined first, it is destroyed last.
const Provider<AsyncHolder<AppInfoEntity>> appInfoProvider("appInfoProvider",
                                                          appInfoBuilder(environmentProvider, &makeAppInfo));

}  // namespace qel::vpn
