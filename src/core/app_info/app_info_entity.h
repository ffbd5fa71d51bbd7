#pragma once
// The application side's information about itself; its User-Agent is that
// of the service API client.

#include "foundation/providers/holder.h"
#include "foundation/providers/provider_container.h"
#include "vpn_core/core/environment.h"
#include "vpn_core/core/package_info.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <cstddef>

namespace qel {

struct AppInfoEntity {
    QString name;
    QString version;
    QString buildNumber;
    QString packageName;
    Release release = Release::general;
    QString operatingSystem;
    QString operatingSystemVersion;
    Environment environment = Environment::prod;
    QString channel;
    QString adChannel;

    // The platform's prefix directly followed by the OS version, e.g.
    // "Linux12" or "MacOsVersion 14.1".
    QString userAgent() const;
    QString toString() const;

    friend bool operator==(const AppInfoEntity&, const AppInfoEntity&) = default;
};

std::size_t qHash(const AppInfoEntity& info, std::size_t seed = 0);

// Builds the record: the fixed bundle identifier, channel "main", no ad channel.
AppInfoEntity makeAppInfo(const PackageInfo& package, Environment environment);

// The application side's environment. Reading it without an override fails
// with "override environmentProvider".
extern const Provider<ValueHolder<Environment>> environmentProvider;
// Keep-alive holder of the record, rebuilt when the environment changes.
extern const Provider<AsyncHolder<AppInfoEntity>> appInfoProvider;

}  // namespace qel
