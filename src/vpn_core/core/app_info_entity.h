#pragma once
// The engine layer's information about the application (the application
// side has its own record in core/app_info).

#include "foundation/providers/holder.h"
#include "foundation/providers/provider_container.h"
#include "vpn_core/core/environment.h"
#include "vpn_core/core/package_info.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <cstddef>

namespace qel::vpn {

struct AppInfoEntity {
    QString name;
    QString packageName;
    QString version;
    QString buildNumber;
    Release release = Release::general;
    QString operatingSystem;
    QString operatingSystemVersion;
    Environment environment = Environment::prod;

    // "CorvaneNext/1.0.0 (linux) like ClashMeta v2ray sing-box": the User-Agent of
    // the engine's HTTP client (subscription downloads).
    QString userAgent() const;
    // Three lines for the start-up log:
    //   QEL v1.0.0 (1) [prod]
    //   general release
    //   linux [12]
    QString format() const;
    QString toString() const;

    friend bool operator==(const AppInfoEntity&, const AppInfoEntity&) = default;
};

std::size_t qHash(const AppInfoEntity& info, std::size_t seed = 0);

// Builds the record from the package information and the platform.
AppInfoEntity makeAppInfo(const PackageInfo& package, Environment environment);

// The engine layer's environment. Reading it without an override fails with
// "override environmentProvider"; the start-up overrides it with prod.
extern const Provider<ValueHolder<Environment>> environmentProvider;
// Keep-alive holder of the record, rebuilt when the environment changes.
extern const Provider<AsyncHolder<AppInfoEntity>> appInfoProvider;

}  // namespace qel::vpn
