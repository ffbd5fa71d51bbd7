/*
 * Collects the application's name, identifier, version and build number, using "QEL" when Qt has
 * no application name.
 */
#include "vpn_core/core/package_info.h"

#include <QCoreApplication>

namespace qel {

PackageInfo PackageInfo::current()
{
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty())
        name = QStringLiteral("QEL");
    return {name, QString::fromLatin1(kBundleIdentifier), QStringLiteral(QEL_APP_VERSION),
            QStringLiteral(QEL_BUILD_NUMBER)};
}

}  // namespace qel
