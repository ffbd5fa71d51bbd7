/*
 * Wires the start-up steps to the container's holders and drives them from window preparation to
 * the application tree. lazyBootstrap prepares the window, runs the step sequence with the actions
 * built here, lets the splash close and then calls showApplication. The container can be destroyed
 * during a wait, so lazyBootstrap keeps a guarded pointer to it and tests that after each of its
 * waits. The override functions supply the environment, the preferences file and the services that
 * the holders are built from.
 */
#include "bootstrap/app_startup.h"

#include "bootstrap/startup_sequence.h"
#include "foundation/logger/logger.h"
#include "core/account/login_state.h"
#include "feature/auth/data/auth_repository.h"
#include "core/account/current_user_info.h"
#include "core/app_info/app_info_entity.h"
#include "core/links/link_providers.h"
#include "core/network/http_client_provider.h"
#include "core/router/app_router.h"
#include "core/ui/page_link_context.h"
#include "core/ui/toast_sinks.h"
#include "core/domain_check/domain_check_notifier.h"
#include "core/ios_switch/ios_switch_notifier.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/locale_settings.h"
#include "foundation/preferences/general_preferences.h"
#include "foundation/preferences/preferences_provider.h"
#include "foundation/providers/holder_await.h"
#include "feature/app/app_tray_route_mode.h"
#include "feature/desktop/desktop_window_controller.h"
#include "vpn_core/bootstrap/engine_bootstrap.h"
#include "vpn_core/core/app_directories.h"
#include "vpn_core/core/app_info_entity.h"
#include "vpn_core/core/device_id_provider.h"

#include <QDir>
#include <QPointer>

namespace qel {

void applyProductionOverrides(ProviderContainer& container)
{
    // This provider and the vpn one below share a short name but are distinct objects, so each
    // needs its own override.
    container.overrideWith(environmentProvider, [](Ref&) { return new ValueHolder<Environment>(Environment::prod); });
    container.overrideWith(vpn::environmentProvider,
                           [](Ref&) { return new ValueHolder<Environment>(Environment::prod); });
    // The folder and the secure store service are looked up when the factory runs, not when the
    // override is registered.
    container.overrideWith(preferencesConfigProvider, [](Ref&) {
        PreferencesConfig config;
        config.filePath = QDir(AppDirectories::applicationSupportDir()).filePath(QStringLiteral("preferences.json"));
        config.secureService = AppDirectories::secureStoreService();
        return new ValueHolder<PreferencesConfig>(config);
    });
    applyShellServices(container);
}

namespace {

// Shows a link's or an agreement's in-app web page on top of the routed
// screens and completes when the user has closed it.
QCoro::Task<void> pushLinkWebPage(QPointer<ProviderContainer> container, WebPageRequest page)
{
    // The opener that calls this holds only a guarded pointer, so a link opened after the
    // container is gone shows nothing and completes at once.
    if (!container)
        co_return;
    // A missing url or html travels as an empty string, so the page receives all three keys each
    // time.
    const QVariantMap extra{{QStringLiteral("title"), page.title},
                            {QStringLiteral("url"), page.url.value_or(QString())},
                            {QStringLiteral("html"), page.html.value_or(QString())}};
    co_await container->read(appRouterProvider)->pushForResult(RoutePaths::webPage, extra);
}

}  // namespace

void applyShellServices(ProviderContainer& container)
{
    // Service errors that no screen handles show as error toasts.
    container.overrideWith(toastSinkProvider, [](Ref& ref) {
        return new ValueHolder<std::shared_ptr<ToastSink>>(std::make_shared<UiToastSink>(ref.container()));
    });
    // Outside addresses (web pages, mail, telephone) go to the desktop's handler.
    container.overrideWith(systemUrlOpenerProvider, [](Ref&) {
        return new ValueHolder<std::shared_ptr<SystemUrlOpener>>(std::make_shared<DesktopUrlOpener>());
    });
    // Links and agreement texts open in the in-app web page.
    container.overrideWith(webPageOpenerProvider, [](Ref& ref) {
        QPointer<ProviderContainer> c(&ref.container());
        return new ValueHolder<WebPageOpener>([c](WebPageRequest page) { return pushLinkWebPage(c, std::move(page)); });
    });
    // The tray shows and changes the routing mode through the application
    // state, like the screens.
    useApplicationTrayRouteMode(container);
}

namespace {

// Waits for the holder's value and drops it, because the steps only need to know that loading is
// over. The holder is passed as a guarded pointer since it may be destroyed during the wait.
template <class T>
QCoro::Task<void> awaitValue(QPointer<ProviderContainer> container, const Provider<AsyncHolder<T>>& provider)
{
    co_await awaitHolderValue<T>(QPointer<AsyncHolder<T>>(container->read(provider)));
}

}  // namespace

// Building the actions runs none of them; runStartupSequence decides the order. They dereference
// the container without testing it, so it must be alive when an action is called.
StartupActions realStartupActions(QPointer<ProviderContainer> container)
{
    StartupActions a;
    a.engineBootstrap = [container] { return lazyBootstrapEngine(*container); };
    a.appInfo = [container] { return awaitValue(container, appInfoProvider); };
    a.preferences = [container]() -> QCoro::Task<void> { co_await awaitSharedPreferences(*container); };
    // Reads a stored preference synchronously, so it may be called only once the preferences step
    // has succeeded.
    a.applyStoredLocale = [container] {
        LocaleSettings::instance().setLocale(container->read(localePreferencesProvider)->value());
    };
    a.deviceId = [container]() -> QCoro::Task<void> {
        // Kept alive for the whole run by a listener that does nothing; the
        // listener goes with the container.
        struct Keeper : QObject {
            using QObject::QObject;
            Subscription subscription;
        };
        auto* keeper = new Keeper(container.data());
        keeper->subscription = container->listen(deviceIdProvider, [](AsyncHolder<QString>*) {});
        co_await awaitValue(container, deviceIdProvider);
    };
    // Completes as soon as checkPermission() returns and awaits no result, so success of this step
    // means only that the call did not throw.
    a.networkPermission = [container]() -> QCoro::Task<void> {
        container->read(networkPermissionNotifierProvider)->checkPermission();
        co_return;
    };
    a.apiDomainCheck = [container]() -> QCoro::Task<void> {
        co_await container->read(domainCheckNotifierProvider)->chosen();
    };
    a.payMode = [container]() -> QCoro::Task<void> { co_await container->read(iosSwitchNotifierProvider)->ready(); };
    // A missing id becomes the empty string, for which the sequence skips the account refresh.
    a.storedUserId = [container] { return container->read(Preferences::userId)->value().value_or(QString()); };
    // The slot through which fetchUserInfo passes its result to applyUserInfo. It is shared
    // because the sequence copies the actions, and both closures of every copy must still see the
    // same object.
    auto fetched = std::make_shared<std::optional<UserInfo>>();
    a.fetchUserInfo = [container, fetched]() -> QCoro::Task<std::optional<QString>> {
        // A failure is returned as text and leaves the slot untouched; an empty return means that
        // the slot is filled.
        Result<UserInfo, ResponseFailure> result = co_await container->read(authRepositoryProvider)->getUserInfo();
        if (!result)
            co_return result.error().toString();
        *fetched = *result;
        co_return std::nullopt;
    };
    // With an empty slot this does nothing, so the current user stays as it was.
    a.applyUserInfo = [container, fetched] {
        if (*fetched)
            container->read(currentUserInfoProvider)->updateUserInfo(**fetched);
    };
    return a;
}

// Calls showApplication at most once, as the last act, and also after a failed sequence, whose
// outcome is not looked at here. If the container is found gone after a wait, it ends without that
// call.
QCoro::Task<void> lazyBootstrap(ProviderContainer& containerRef, std::function<void()> showApplication)
{
    QPointer<ProviderContainer> container(&containerRef);
    // A window that cannot be prepared never keeps the application from starting.
    std::optional<ErrorInfo> windowFailure;
    try {
        co_await container->read(desktopWindowControllerProvider)->init();
    } catch (...) {
        // Taken while the exception is still current; the logging happens after the handler.
        windowFailure = currentErrorInfo();
    }
    if (windowFailure)
        Logger::named(QStringLiteral("bootstrap"))
            .error(QStringLiteral("window preparation failed"), windowFailure->error, windowFailure->stackTrace);
    if (!container)
        co_return;
    StartupRunner runner(*container);
    // The clock starts after the window is prepared, so that time does not count towards the
    // minimum splash time: 1500 ms of preparation changes nothing in the wait at the sequence's
    // end.
    runner.start();
    co_await runStartupSequence(runner, realStartupActions(container));
    if (!container)
        co_return;
    // Must come before showApplication, so that the splash has closed or run out of time when the
    // second tree starts.
    co_await runner.handOver();
    if (container)
        showApplication();
}

}  // namespace qel
