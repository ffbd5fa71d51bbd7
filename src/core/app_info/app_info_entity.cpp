/*
 * Assembles the application's record from the package, the build and the platform, and publishes
 * it through a provider. The environment comes from environmentProvider, which appInfoBuilder
 * passes on to makeAppInfo.
 */
#include "core/app_info/app_info_entity.h"

#include "vpn_core/core/app_info_holders.h"
#include "vpn_core/core/platform_values.h"

#include <QHashFunctions>

namespace qel {

QString AppInfoEntity::userAgent() const
{
    return platform::userAgentPrefix() + operatingSystemVersion;
}

QString AppInfoEntity::toString() const
{
    // Joined piece by piece, so a percent sign inside a value cannot be mistaken for a
    // placeholder.
    return QStringLiteral("AppInfoEntity(name: ") + name + QStringLiteral(", version: ") + version +
           QStringLiteral(", buildNumber: ") + buildNumber + QStringLiteral(", packageName: ") + packageName +
           QStringLiteral(", release: ") + printedForm(release) + QStringLiteral(", operatingSystem: ") +
           operatingSystem + QStringLiteral(", operatingSystemVersion: ") + operatingSystemVersion +
           QStringLiteral(", environment: ") + printedForm(environment) + QStringLiteral(", channel: ") + channel +
           QStringLiteral(", adChannel: ") + adChannel + u')';
}

std::size_t qHash(const AppInfoEntity& i, std::size_t seed)
{
    // Covers the same fields as the defaulted comparison. A field added to the struct joins that
    // comparison by itself, but not this hash or toString.
    return qHashMulti(seed, i.name, i.version, i.buildNumber, i.packageName, int(i.release), i.operatingSystem,
                      i.operatingSystemVersion, int(i.environment), i.channel, i.adChannel);
}

AppInfoEntity makeAppInfo(const PackageInfo& package, Environment environment)
{
    // The values are matched to the fields by position, so they must follow the order of the
    // struct; two neighbouring strings swapped here would still compile.
    return {package.name,
            package.version,
            package.buildNumber,
            QString::fromLatin1(kBundleIdentifier),
            readRelease(),
            platform::operatingSystem(),
            platform::operatingSystemVersion(),
            environment,
            QStringLiteral("main"),
            QString()};
}

// Has to stand above appInfoProvider: objects of one source file are initialised from top to
// bottom, and the next definition already uses this one.
const Provider<ValueHolder<Environment>> environmentProvider("environmentProvider", requireEnvironmentOverride);

const Provider<AsyncHolder<AppInfoEntity>> appInfoProvider("appInfoProvider",
                                                          appInfoBuilder(environmentProvider, &makeAppInfo));

}  // namespace qel
