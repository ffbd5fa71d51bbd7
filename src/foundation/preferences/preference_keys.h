#pragma once
// Keys of the store that are not owned by one feature, and the credential
// keys that live only in the secure store.

#include <QString>
#include <QStringList>

namespace qel {

class PreferenceKeys {
public:
    // Engine layer.
    static inline const QString startedByUser = QStringLiteral("started_by_user");
    static inline const QString disableMemoryLimit = QStringLiteral("disable_memory_limit");
    static inline const QString markNewProfileActive = QStringLiteral("mark_new_profile_active");
    // Application.
    static inline const QString connectionMode = QStringLiteral("connection_mode");
    static inline const QString desktopTraySpeedView = QStringLiteral("desktop_tray_speed_view");
    static inline const QString themeMode = QStringLiteral("theme_mode");
    static inline const QString preferencesVersion = QStringLiteral("preferences_version");
    // Names under ApiConfig::key.
    static inline const QString userIdName = QStringLiteral("user_id");
    static inline const QString authTokenName = QStringLiteral("auth_token");
    static inline const QString selectedCountryName = QStringLiteral("selected_country");
    static inline const QString connectionStartedAtName = QStringLiteral("connection_started_at");
    static inline const QString iosSwitchName = QStringLiteral("ios_switch");
    // WARP credentials of the tunnel options.
    static inline const QString warpWireguardConfig = QStringLiteral("warp-wireguard-config");
    static inline const QString warpLicenseKey = QStringLiteral("warp-license-key");
    static inline const QString warpAccessToken = QStringLiteral("warp-access-token");
    static inline const QString warp2WireguardConfig = QStringLiteral("warp2-wireguard-config");
    static inline const QString warp2LicenseKey = QStringLiteral("warp2s-license-key");
    static inline const QString warp2AccessToken = QStringLiteral("warp2-access-token");

    // The access token (full account key) and the six WARP credentials.
    static const QStringList& credentialKeys();
    static bool isCredential(const QString& key);
    // What logs print instead of a credential.
    static QString mask() { return QStringLiteral("********"); }
};

}  // namespace qel
