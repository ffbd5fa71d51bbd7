#pragma once
// The application's package information: display name, package name,
// version and build number.

#include <QString>

namespace qel {

// The bundle identifier of this application (fixed at build time).
inline constexpr auto kBundleIdentifier = "app.qel.desktop";

struct PackageInfo {
    QString name;
    QString packageName;
    QString version;
    QString buildNumber;

    // Name from the application object (falls back to "QEL"), version and
    // build number from the build settings.
    static PackageInfo current();
};

}  // namespace qel
