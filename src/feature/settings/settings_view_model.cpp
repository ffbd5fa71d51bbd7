/*
 * Turns the state of the shared holders into the values the settings page binds to, and hands the
 * page's choices back to those holders. bind() sets up the watches, and their callbacks refresh
 * the cached members and signal the page. The choice methods leave the cached members alone: a
 * choice goes to its holder and the new value comes back through the watch. Without a container
 * they do nothing.
 */
#include "feature/settings/settings_view_model.h"

#include "core/account/current_user_info.h"
#include "core/account_display/account_display.h"
#include "core/account_display/account_labels.h"
#include "core/account_display/device_quota.h"
#include "core/connect/connect_notifier.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/locale_settings.h"
#include "feature/app/app_notifier.h"
#include "feature/auth/data/vip_status_summary.h"
#include "feature/desktop/desktop_window_policy.h"
#include "foundation/preferences/theme_mode_provider.h"
#include "gen/translations.h"

namespace qel {

SettingsViewModel::SettingsViewModel(QObject* parent) : ViewModel(parent) {}

// Each value is the stored name that chooseLanguage() takes back. The titles do not depend on the
// current language, so the list can be a constant property.
QVariantList SettingsViewModel::languages()
{
    QVariantList list;
    for (AppLocale locale : kAppLocales)
        list << QVariantMap{{QStringLiteral("value"), storedName(locale)}, {QStringLiteral("title"), localeName(locale)}};
    return list;
}

// The first five watches lead to refreshAccount(), which reads all five sources afresh whichever
// of them changed. A source added there needs a watch here too, or the card goes stale.
void SettingsViewModel::bind(ProviderContainer&)
{
    watch(currentUserInfoProvider, [this](CurrentUserInfo*) { refreshAccount(); });
    watch(userIdProvider, [this](ValueHolder<std::optional<QString>>*) { refreshAccount(); });
    watch(levelNamesProvider, [this](ValueHolder<QMap<int, QString>>*) { refreshAccount(); });
    // Watching the quota fetches the devices each time the page opens.
    watch(deviceQuotaProvider, [this](AsyncHolder<DeviceQuota>*) { refreshAccount(); });
    // The label and the summary hold translated text, so they are made again when the language
    // changes.
    watch(translationsProvider, [this](TranslationsHolder*) { refreshAccount(); });
    watch(localePreferencesProvider, [this](LocalePreferences* holder) {
        const AppLocale locale = holder->value();
        if (storedName(locale) == m_language)
            return;
        // Both members are set before the one signal they share, so a handler never sees the new
        // name beside the old title.
        m_language = storedName(locale);
        m_languageName = localeName(locale);
        emit languageChanged();
    });
    watch(themeModeProvider, [this](ValueHolder<ThemeMode>* holder) {
        // Any mode other than dark counts as not dark.
        assign(m_darkMode, holder->value() == ThemeMode::dark, &SettingsViewModel::darkModeChanged);
    });
    watch(connectNotifierProvider, [this](ConnectNotifier* notifier) {
        assign(m_connected, notifier->state().isConnected(), &SettingsViewModel::connectedChanged);
    });
    watch(appNotifierProvider, [this](AppNotifier*) { refreshRouteMode(); });
    // The close behaviour is a stored preference: there is none to show
    // before the preferences have loaded.
    try {
        // This watch may throw, so it comes last: the others are already in place, and the member
        // keeps its "quitApp" default.
        watch(desktopCloseBehaviorProvider, [this](PreferencesNotifier<DesktopCloseBehavior, QString>* holder) {
            assign(m_closeBehavior, enumName(holder->value()), &SettingsViewModel::closeBehaviorChanged);
        });
    } catch (...) {
    }
}

void SettingsViewModel::refreshAccount()
{
    const Translations& t = read(translationsProvider)->translations();
    const auto& user = read(currentUserInfoProvider)->state();
    const std::optional<QString> storedId = read(userIdProvider)->value();
    // The stored id is passed along even when there is no user record yet.
    const AccountDisplay display =
        AccountDisplay::of(user ? std::optional<AccountFacts>(accountFactsOf(*user)) : std::nullopt, storedId);
    const QString label = display.hasContact() ? display.contact : t.drawer().guestUser();
    QString summary = account_labels::planLabel(t, display, read(levelNamesProvider)->value());
    const auto& quota = read(deviceQuotaProvider)->state();
    // A quota that carries an error is left out even if it also has a value; the summary is then
    // the plan alone.
    if (quota.hasValue() && !quota.hasError())
        summary += QStringLiteral(" · ") + account_labels::devicesLabel(t, quota.value());
    const QString initial = display.initial();
    // The three texts share one signal, so they are compared together and a refresh emits at most
    // once.
    if (initial == m_initial && label == m_label && summary == m_summary)
        return;
    m_initial = initial;
    m_label = label;
    m_summary = summary;
    emit accountChanged();
}

void SettingsViewModel::refreshRouteMode()
{
    assign(m_routeMode, enumName(read(appNotifierProvider)->state().routeMode), &SettingsViewModel::routeModeChanged);
}

// Compares with the mode the sheet showed, not with m_routeMode. If the sheet opened on "smart"
// and the mode became "global" meanwhile, picking "smart" still changes nothing.
void SettingsViewModel::chooseRouteMode(const QString& mode, const QString& shownMode)
{
    if (mode == shownMode || (mode != u"smart" && mode != u"global") || !container())
        return;
    // Through the application state like home's toggle, which also shows a
    // failed reconnect.
    read(appNotifierProvider)->setRouteMode(mode);
}

void SettingsViewModel::chooseLanguage(const QString& name)
{
    // A name that belongs to no language gives an empty result and is ignored.
    const auto locale = appLocaleFromStoredName(name);
    if (!locale || !container())
        return;
    read(localePreferencesProvider)->changeLocale(*locale);
}

// Stores an explicit dark or light, replacing a mode that is neither.
void SettingsViewModel::setDarkMode(bool on)
{
    if (container())
        setThemeMode(*container(), on ? ThemeMode::dark : ThemeMode::light);
}

void SettingsViewModel::toggleDarkMode()
{
    // Asks the holder itself, not the cached m_darkMode, so the switch starts from the current
    // mode.
    if (container())
        setDarkMode(read(themeModeProvider)->value() != ThemeMode::dark);
}

void SettingsViewModel::chooseCloseBehavior(const QString& name)
{
    // Only the two known names reach the conversion below; other text is dropped here.
    if (!container() || (name != u"quitApp" && name != u"minimizeToTray"))
        return;
    try {
        read(desktopCloseBehaviorProvider)->update(desktopCloseBehaviorFromStorage(name));
    } catch (...) {
        // No preferences to store it in (they failed to load).
    }
}

}  // namespace qel

#include "moc_settings_view_model.cpp"
