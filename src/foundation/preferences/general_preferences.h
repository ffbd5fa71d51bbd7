#pragma once
// The named preferences of the foundation and the application that belong
// to no single feature.

#include "foundation/preferences/api_config.h"
#include "foundation/preferences/connection_mode.h"
#include "foundation/preferences/country_model.h"
#include "foundation/preferences/preference_keys.h"
#include "foundation/preferences/preferences_notifier.h"

namespace qel {

// Selected country: the JSON text of the record, none as the empty text.
QString selectedCountryToStored(const std::optional<CountryModel>& country);
// Throws for the empty text and for anything that is not a JSON object.
std::optional<CountryModel> selectedCountryFromStored(const QString& text);

namespace Preferences {

// Engine layer.
inline const auto startedByUser = PreferencesNotifier<bool>::create(PreferenceKeys::startedByUser, false,
                                                                    {.layer = PreferencesLayer::Engine});
inline const auto disableMemoryLimit = PreferencesNotifier<bool>::create(PreferenceKeys::disableMemoryLimit, true,
                                                                         {.layer = PreferencesLayer::Engine});
inline const auto markNewProfileActive = PreferencesNotifier<bool>::create(
    PreferenceKeys::markNewProfileActive, true, {.layer = PreferencesLayer::Engine});

// Application.
inline const auto userId =
    PreferencesNotifier<std::optional<QString>>::create(ApiConfig::key(PreferenceKeys::userIdName), std::nullopt);
// A credential: kept in the secure store.
inline const auto accessToken = PreferencesNotifier<std::optional<QString>>::create(
    ApiConfig::key(PreferenceKeys::authTokenName), std::nullopt);
inline const auto selectedCountry = PreferencesNotifier<std::optional<CountryModel>, QString>::create(
    ApiConfig::key(PreferenceKeys::selectedCountryName), std::nullopt,
    {.mapFrom = selectedCountryFromStored, .mapTo = selectedCountryToStored, .typeName = QStringLiteral("CountryModel")});
inline const auto connectionMode = PreferencesNotifier<ConnectionMode, QString>::create(
    PreferenceKeys::connectionMode, ConnectionMode::smart,
    {.mapFrom = connectionModeFromName,
     .mapTo = [](const ConnectionMode& m) { return enumName(m); },
     .typeName = QStringLiteral("ConnectionMode")});
inline const auto desktopTraySpeedView =
    PreferencesNotifier<bool>::create(PreferenceKeys::desktopTraySpeedView, true);
inline const auto connectionStartedAt = PreferencesNotifier<std::optional<qint64>>::create(
    ApiConfig::key(PreferenceKeys::connectionStartedAtName), std::nullopt);
inline const auto iosSwitch = PreferencesNotifier<bool>::create(ApiConfig::key(PreferenceKeys::iosSwitchName), false);

}  // namespace Preferences

}  // namespace qel
