/*
 * Keeps the application state in one AppState and applies later updates to it through change. The
 * constructor follows the connection, the membership and the routing mode, then queues startup,
 * which loads the preferences, checks for an update and announces its end. The routing mode
 * travels both ways: setRouteMode changes the state and has syncRouteMode pass it to the
 * connection, while the listener on the stored mode brings outside changes back. Coroutines that
 * use the notifier after a co_await test a QPointer to it first.
 */
#include "feature/app/app_notifier.h"

#include "core/account/current_user_info.h"
#include "core/api/qel_api_exception.h"
#include "core/app_info/app_info_entity.h"
#include "core/connect/connect_notifier.h"
#include "core/ui/qml_binding.h"
#include "core/ui/toast.h"
#include "foundation/logger/logger.h"
#include "foundation/preferences/general_preferences.h"
#include "foundation/preferences/preferences_provider.h"
#include "foundation/providers/holder_await.h"

#include <QTimer>

namespace qel {

namespace {

const Logger& notifierLog() { return Logger::named(QStringLiteral("AppNotifier")); }

// An absent value becomes an empty string, so QML gets a string in either case and not an
// undefined value.
QVariant text(const std::optional<QString>& v) { return v.value_or(QString()); }

}  // namespace

// These are the names setRouteMode accepts as text, so a name given out here can be passed back
// in.
QString enumName(RouteMode mode) { return mode == RouteMode::smart ? QStringLiteral("smart") : QStringLiteral("global"); }

ConnectionMode toConnectionMode(RouteMode mode)
{
    return mode == RouteMode::smart ? ConnectionMode::smart : ConnectionMode::global;
}

// Any connection mode other than smart counts as global.
RouteMode toRouteMode(ConnectionMode mode) { return mode == ConnectionMode::smart ? RouteMode::smart : RouteMode::global; }

AppNotifier::AppNotifier(Ref& ref) : m_container(&ref.container())
{
    // The listeners capture this pointer and not the bare object, so a notification that comes
    // after the notifier is gone does nothing.
    QPointer<AppNotifier> self(this);
    // Each input on its own: one that cannot be built (the preferences did
    // not load) leaves its field at the initial value.
    auto follow = [](const QString& what, const std::function<void()>& f) {
        try {
            f();
        } catch (...) {
            notifierLog().warning(what + QStringLiteral(" not followed: ") + currentErrorInfo().error);
        }
    };
    follow(QStringLiteral("connection"), [&] {
        ref.listen(connectNotifierProvider, [self](ConnectNotifier* connect) {
            if (self)
                self->change([&](AppState& s) { s.isConnected = connect->state().isConnected(); });
        });
        // Written to m_state directly: the constructor is still running, so nobody can be
        // connected to hear of a change.
        m_state.isConnected = ref.read(connectNotifierProvider)->state().isConnected();
    });
    follow(QStringLiteral("membership"), [&] {
        ref.listen(isVipProvider, [self](ValueHolder<bool>* vip) {
            if (self)
                self->change([&](AppState& s) { s.isPremium = vip->value(); });
        });
        m_state.isPremium = ref.read(isVipProvider)->value();
    });
    // There is no first read here, unlike the two inputs above; loadPrefs reads the mode once the
    // preferences are there.
    follow(QStringLiteral("routing mode"), [&] {
        ref.listen(Preferences::connectionMode, [self](PreferencesNotifier<ConnectionMode, QString>* mode) {
            if (self)
                self->change([&](AppState& s) { s.routeMode = toRouteMode(mode->state()); });
        });
    });

    // After the builder returned, like a microtask.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->startup();
    });
}

// QML gets the instance that appNotifierProvider holds, so both sides work on one state.
AppNotifier* AppNotifier::create(QQmlEngine* engine, QJSEngine*)
{
    return qmlSingletonFromContainer(engine, appNotifierProvider);
}

QVariantMap AppNotifier::versionUpdateMap() const
{
    // The map is empty until a check has been answered. An answer without an update fills it too,
    // so needUpdate tells whether there is one, not the presence of the map.
    if (!m_state.versionUpdate)
        return {};
    const VersionUpdateResponse& v = *m_state.versionUpdate;
    return {{QStringLiteral("needUpdate"), v.needUpdate},
            {QStringLiteral("forceUpdate"), v.forceUpdate},
            {QStringLiteral("latestVersion"), text(v.latestVersion)},
            {QStringLiteral("downloadUrl"), text(v.downloadUrl)},
            {QStringLiteral("updateContent"), text(v.updateContent)}};
}

QCoro::Task<void> AppNotifier::startup()
{
    QPointer<AppNotifier> self(this);
    // Kept beyond the handler so that success and failure reach the same ending, which raises
    // updateChecked.
    std::optional<ErrorInfo> prefsFailure;
    try {
        co_await loadPrefs();
    } catch (...) {
        prefsFailure = currentErrorInfo();
    }
    if (!self)
        co_return;
    if (prefsFailure) {
        Logger::logUncaughtPlatformError(prefsFailure->error, prefsFailure->stackTrace);
    } else {
        // The result can be ignored: checkForUpdate turns its own exceptions into failed, so a
        // check that goes wrong does not keep startup from finishing.
        co_await checkForUpdate();
        if (!self)
            co_return;
    }
    // Also when the preferences could not be read and nothing was checked:
    // the home screen waits for this before its own start prompts.
    self->change([](AppState& s) { s.updateChecked = true; });
    // Set before the signal, so a receiver of startupFinished already finds both updateChecked and
    // this flag true.
    self->m_startupDone = true;
    emit self->startupFinished();
}

QCoro::Task<void> AppNotifier::loadPrefs()
{
    QPointer<AppNotifier> self(this);
    QPointer<ProviderContainer> container = m_container;
    if (!container)
        co_return;
    const PreferencesStorePtr store = co_await awaitSharedPreferences(*container);
    if (!self || !container)
        co_return;
    const std::optional<bool> accepted = store->getBool(firstUseKey);
    const RouteMode mode = toRouteMode(container->read(Preferences::connectionMode)->state());
    change([&](AppState& s) {
        // A key that was not stored leaves the field alone, so an acceptance given while the
        // preferences were loading is not undone by its absence.
        if (accepted)
            s.firstUseAccepted = *accepted;
        s.routeMode = mode;
    });
}

// An exception from the wait is not caught here; it passes to checkForUpdate, which logs it and
// returns failed.
QCoro::Task<void> AppNotifier::initVersion()
{
    QPointer<AppNotifier> self(this);
    QPointer<ProviderContainer> container = m_container;
    if (!container)
        co_return;
    const AppInfoEntity info =
        co_await awaitHolderValue<AppInfoEntity>(QPointer<AsyncHolder<AppInfoEntity>>(container->read(appInfoProvider)));
    if (self)
        self->change([&](AppState& s) { s.currentVersion = info.version; });
}

QCoro::Task<UpdateCheckResult> AppNotifier::checkForUpdate()
{
    QPointer<AppNotifier> self(this);
    try {
        // The version is fetched on first need and reused by later checks.
        if (m_state.currentVersion.isEmpty())
            co_await initVersion();
        // Destruction during the wait also ends as failed, without touching a member.
        if (!self || !self->m_container)
            co_return UpdateCheckResult::failed;
        // The repository is taken now: a client rebuilt meanwhile does not
        // cut this request.
        const auto result = co_await self->m_container->read(versionUpdateRepositoryProvider)->checkUpdate(
            self->m_state.currentVersion);
        if (!self)
            co_return UpdateCheckResult::failed;
        if (!result) {
            notifierLog().info(QStringLiteral("update check failed: ") + result.error().toString());
            co_return UpdateCheckResult::failed;
        }
        const VersionUpdateResponse response = *result;
        // Stored before needUpdate is looked at, so versionUpdateMap also reflects an answer that
        // says the version is current.
        self->change([&](AppState& s) { s.versionUpdate = response; });
        if (!response.needUpdate)
            co_return UpdateCheckResult::latest;
        // A dialog that is already open is left as it is; the caller gets available in both cases.
        if (!self->m_state.updateDialogOpen)
            self->openUpdateDialog(response.forceUpdate);
        co_return UpdateCheckResult::available;
    } catch (...) {
        notifierLog().info(QStringLiteral("update check failed: ") + currentErrorInfo().error);
        co_return UpdateCheckResult::failed;
    }
}

void AppNotifier::setRouteMode(RouteMode mode)
{
    // The state changes at once and the connection follows. syncRouteMode is not awaited, so the
    // caller learns of a failure neither by a result nor by an exception.
    change([&](AppState& s) { s.routeMode = mode; });
    syncRouteMode(mode);
}

void AppNotifier::setRouteMode(const QString& mode)
{
    // The comparison is exact: "Smart" is unknown, gets logged and leaves the mode unchanged.
    if (mode == QLatin1String("smart"))
        setRouteMode(RouteMode::smart);
    else if (mode == QLatin1String("global"))
        setRouteMode(RouteMode::global);
    else
        notifierLog().warning(QStringLiteral("unknown routing mode ") + mode);
}

QCoro::Task<void> AppNotifier::syncRouteMode(RouteMode mode)
{
    QPointer<ProviderContainer> container = m_container;
    if (!container)
        co_return;
    try {
        co_await container->read(connectNotifierProvider)->setConnectionMode(toConnectionMode(mode));
    } catch (const QelApiException& e) {
        // A service error carries a message for the user and becomes a toast; other exceptions are
        // only logged. Both are caught here because no caller awaits this task. The container is
        // tested again as it may have gone during the wait.
        if (container)
            container->read(toastProvider)->error(e.message());
    } catch (...) {
        const ErrorInfo e = currentErrorInfo();
        Logger::logUncaughtPlatformError(e.error, e.stackTrace);
    }
}

void AppNotifier::openUpdateDialog(bool forced)
{
    // The open flag and the forced flag are set in one change, so a dialog does not open with the
    // forced flag of an earlier one.
    change([&](AppState& s) {
        s.updateDialogOpen = true;
        s.isUpdateForced = forced;
    });
}

void AppNotifier::closeUpdateDialog()
{
    change([](AppState& s) {
        s.updateDialogOpen = false;
        s.isUpdateForced = false;
    });
}

void AppNotifier::openFirstUse()
{
    if (m_state.firstUseAccepted)
        return;
    change([](AppState& s) { s.firstUseOpen = true; });
}

void AppNotifier::acceptFirstUse()
{
    // The acceptance takes effect before it is stored, so the prompt closes without waiting for
    // the disk and a failed write does not bring it back in this run.
    change([](AppState& s) {
        s.firstUseOpen = false;
        s.firstUseAccepted = true;
    });
    saveFirstUseAccepted();
}

QCoro::Task<void> AppNotifier::saveFirstUseAccepted()
{
    // Only the container is guarded: after the wait the code works on the store it received and
    // leaves the notifier's state alone, so the write can finish without the notifier.
    QPointer<ProviderContainer> container = m_container;
    if (!container)
        co_return;
    try {
        const PreferencesStorePtr store = co_await awaitSharedPreferences(*container);
        if (!co_await store->setBool(firstUseKey, true))
            notifierLog().warning(QStringLiteral("the accepted agreement could not be stored; it holds for this run"));
    } catch (...) {
        notifierLog().warning(QStringLiteral("the accepted agreement could not be stored: ") + currentErrorInfo().error);
    }
}

void AppNotifier::setShowFloatingButton(bool value)
{
    change([&](AppState& s) { s.showFloatingButton = value; });
}

const Provider<AppNotifier> appNotifierProvider(QStringLiteral("appNotifierProvider"),
                                                [](Ref& ref) { return new AppNotifier(ref); });

}  // namespace qel

#include "moc_app_notifier.cpp"
