/*
 * Keeps the single list that decides which keys count as credentials.
 */
#include "foundation/preferences/preference_keys.h"

#include "foundation/preferences/api_config.h"

namespace qel {

const QStringList& PreferenceKeys::credentialKeys()
{
    // The token is listed under its ApiConfig::key form, matching the key its preference is
    // created with.
    static const QStringList keys{ApiConfig::key(authTokenName), warpWireguardConfig, warpLicenseKey,
                                  warpAccessToken,               warp2WireguardConfig, warp2LicenseKey,
                                  warp2AccessToken};
    return keys;
}

bool PreferenceKeys::isCredential(const QString& key)
{
    return credentialKeys().contains(key);
}

}  // namespace qel
