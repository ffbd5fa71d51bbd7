/*
 * Answers a page's questions about the application and the device, and passes its signals on to
 * the page's callbacks or the diagnostic log. Application details that are not loaded degrade to
 * empty strings, while the device query throws when the container is gone and is the one method
 * here that really waits. The signals answer a null JSON value, whether or not a callback is set.
 */
#include "core/webview_bridge/handlers/app_handlers.h"

#include "core/app_info/app_info_entity.h"
#include "core/localization/locale_preferences.h"
#include "core/webview_bridge/diagnostic_log.h"
#include "foundation/providers/holder_await.h"
#include "vpn_core/core/device_id_provider.h"
#include "vpn_core/core/platform_values.h"

#include <QLocale>

namespace qel {

namespace {

// The service knows this client by the platform name of its desktop build.
constexpr auto kPlatform = "macos";

// Returns a copy, so the answer does not depend on the holder's state staying alive. A null
// container, a state without a value and a read that throws all come out as nullopt.
std::optional<AppInfoEntity> loadedAppInfo(const QPointer<ProviderContainer>& ref)
{
    if (!ref)
        return std::nullopt;
    try {
        const AsyncValue<AppInfoEntity>& state = ref->read(appInfoProvider)->state();
        if (state.hasValue())
            return state.value();
    } catch (...) {
        // Not built yet (the start-up has not got that far): read as not loaded.
    }
    return std::nullopt;
}

// The language set in the client's preferences comes first. With no container, or when the read
// throws, the system locale's name is cut at the first underscore: "de_DE" gives "de".
QString displayLanguage(const QPointer<ProviderContainer>& ref)
{
    try {
        if (ref)
            return languageCode(ref->read(localePreferencesProvider)->value());
    } catch (...) {
    }
    return QLocale::system().name().section(u'_', 0, 0);
}

}  // namespace

QCoro::Task<api::Json> GetAppInfoHandler::handle(BridgeContext context)
{
    const std::optional<AppInfoEntity> info = loadedAppInfo(context.ref);
    // Every key is therefore present in the answer even when nothing is loaded, with an empty
    // string as its value.
    const auto field = [&info](QString AppInfoEntity::*member) {
        return info ? (*info.*member).toStdString() : std::string();
    };
    api::Json result = api::Json::object();
    result["appName"] = field(&AppInfoEntity::name);
    result["appVersion"] = field(&AppInfoEntity::version);
    result["buildNumber"] = field(&AppInfoEntity::buildNumber);
    result["packageName"] = field(&AppInfoEntity::packageName);
    result["platform"] = kPlatform;
    result["osVersion"] = platform::operatingSystemVersion().toStdString();
    result["channel"] = field(&AppInfoEntity::channel);
    // Unlike "channel", which may be empty, this falls back to "official" both when nothing is
    // loaded and when the loaded value is empty.
    result["adChannel"] = info && !info->adChannel.isEmpty() ? info->adChannel.toStdString() : std::string("official");
    result["locale"] = displayLanguage(context.ref).toStdString();
    // isShown() is tested before the host is used; a page that is not shown gets "light".
    result["theme"] = context.isShown() && context.host->isDarkTheme() ? "dark" : "light";
    co_return result;
}

QCoro::Task<api::Json> GetDeviceInfoHandler::handle(BridgeContext context)
{
    if (!context.ref)
        throw QelError(QStringLiteral("the application is closing"));
    // The identifier's holder is released when unwatched: keep it while waiting.
    Subscription keep = context.ref->listen(deviceIdProvider, [](AsyncHolder<QString>*) {});
    QPointer<AsyncHolder<QString>> holder(context.ref->read(deviceIdProvider));
    // The coroutine can be suspended here while the application shuts down, so nothing below reads
    // the container again.
    const QString deviceId = co_await awaitHolderValue(holder);
    api::Json result = api::Json::object();
    result["deviceId"] = deviceId.toStdString();
    result["platform"] = kPlatform;
    result["osVersion"] = platform::operatingSystemVersion().toStdString();
    result["isPhysicalDevice"] = true;
    co_return result;
}

QCoro::Task<api::Json> AppReadyHandler::handle(BridgeContext)
{
    if (m_onReady)
        m_onReady();
    co_return api::Json();
}

QCoro::Task<api::Json> EmitEventHandler::handle(BridgeContext context)
{
    const QString event = context.requireString("event");
    if (m_onEmit)
        m_onEmit(event, context.rawParam("data"));
    co_return api::Json();
}

QCoro::Task<api::Json> TrackEventHandler::handle(BridgeContext context)
{
    const QString name = context.requireString("name");
    const std::optional<api::Json> props = context.objectParam("props");
    // Missing props are logged as "null". The indent of -1 keeps the dump on one line, and the
    // replace handler substitutes invalid UTF-8, where the default handler would throw and fail
    // the call.
    const std::string text = props ? props->dump(-1, ' ', false, api::Json::error_handler_t::replace) : "null";
    DiagnosticLog::write(context.ref, QStringLiteral("JSBridge.track"),
                         QStringLiteral("track ") + name + QStringLiteral(" props=") + QString::fromStdString(text));
    co_return api::Json();
}

}  // namespace qel
