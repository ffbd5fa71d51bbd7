/*
 * Hands out the settings compiled in from generated macros; dataCipherKey() is the UTF-8 form of
 * signKey(), so a new signing key also changes the key used to decipher answers.
 */
#include "core/api/build_settings.h"

#include "core/api/build_settings_values.h"

namespace qel::build {

QString appKey() { return QStringLiteral(QEL_GEN_APP_KEY); }
QString signKey() { return QStringLiteral(QEL_GEN_SIGN_KEY); }
QByteArray dataCipherKey() { return signKey().toUtf8(); }
QStringList apiBaseAddresses()
{
    return {QStringLiteral(QEL_GEN_API_BASE_1), QStringLiteral(QEL_GEN_API_BASE_2), QStringLiteral(QEL_GEN_API_BASE_3)};
}
QString appVersion() { return QStringLiteral(QEL_GEN_APP_VERSION); }
QString buildNumber() { return QStringLiteral(QEL_GEN_BUILD_NUMBER); }

}  // namespace qel::build
