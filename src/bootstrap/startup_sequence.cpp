/*
 * Takes the start-up from the first splash text to the last by awaiting the supplied actions one
 * after the other, with a progress text around most of them. Steps run through safeInit report
 * success as an optional, and those results choose the next texts and whether the account is
 * refreshed. An error that escapes a step skips the remaining ones and leads to the recovery block
 * at the end. Either way the caller gets an outcome.
 */
#include "bootstrap/startup_sequence.h"

#include "core/localization/locale_settings.h"
#include "gen/translations.h"

namespace qel {

namespace {

constexpr qint64 kMinimumSplashMs = 1800;

// Looked up anew at each call, so the texts after applyStoredLocale() already use the stored
// language.
const StringsSplashEn& splashTexts() { return LocaleSettings::instance().currentTranslations().splash(); }

QCoro::Task<void> pause(qint64 ms) { co_await Clock::instance().sleep(ms); }

Logger& bootstrapLogger() { return Logger::named(QStringLiteral("bootstrap")); }

// Gives a void action a result type, because safeInit returns std::optional<T> and there is no
// optional of void.
QCoro::Task<Unit> unitOf(std::function<QCoro::Task<void>()> action)
{
    co_await action();
    co_return Unit{};
}

// The returned lambda is not a coroutine itself: it copies action into the frame of unitOf, so the
// running task does not depend on the lambda's captures staying alive.
std::function<QCoro::Task<Unit>()> asUnitAction(std::function<QCoro::Task<void>()> action)
{
    return [action] { return unitOf(action); };
}

// Runs past the step's limit when the service is slow, so it owns what it touches.
QCoro::Task<Unit> refreshAccount(std::shared_ptr<const StartupActions> actions, std::shared_ptr<bool> refreshed)
{
    *refreshed = false;
    const std::optional<QString> failure = co_await actions->fetchUserInfo();
    if (failure) {
        bootstrapLogger().warning(QStringLiteral("Failed to load user info: ") + *failure);
        co_return Unit{};
    }
    try {
        actions->applyUserInfo();
        *refreshed = true;
    } catch (...) {
        bootstrapLogger().warning(QStringLiteral("Failed to update user info provider: ") + currentErrorInfo().error);
    }
    // Ends normally after a reported failure too, so the step's own result cannot tell whether the
    // account was updated; only the refreshed flag can.
    co_return Unit{};
}

}  // namespace

// The runner is held by reference across all waits, so it must outlive the task and have been
// started. The actions come by value and live in the coroutine's frame.
QCoro::Task<StartupOutcome> runStartupSequence(StartupRunner& runner, StartupActions actions)
{
    StartupOutcome outcome;
    std::optional<ErrorInfo> failure;
    try {
        runner.updateProgress(splashTexts().loadingPlugin());
        co_await pause(200);
        // Run with init, which has no empty result to return: an error here goes to the handler
        // below and skips every later step.
        co_await runner.init<Unit>(QStringLiteral("sb plugin bootstrap"), asUnitAction(actions.engineBootstrap));

        runner.updateProgress(splashTexts().pluginLoaded());
        co_await pause(150);

        runner.updateProgress(splashTexts().loadingConfig());
        co_await pause(200);
        co_await runner.safeInit<Unit>(QStringLiteral("app info"), asUnitAction(actions.appInfo));

        runner.updateProgress(splashTexts().configLoaded());
        co_await pause(150);

        runner.updateProgress(splashTexts().loadingPreferences());
        co_await pause(200);
        outcome.preferencesLoaded =
            (co_await runner.safeInit<Unit>(QStringLiteral("preferences"), asUnitAction(actions.preferences))).has_value();
        if (outcome.preferencesLoaded)
            actions.applyStoredLocale();
        // Awaited directly, with no time limit and no safe wrapper, so an error here fails the
        // whole sequence even when the preferences are loaded.
        co_await actions.deviceId();

        runner.updateProgress(outcome.preferencesLoaded ? splashTexts().preferencesLoaded()
                                                        : splashTexts().preferencesFailed());
        co_await pause(150);

        runner.updateProgress(splashTexts().checkingNetwork());
        co_await pause(200);
        const bool networkReady = (co_await runner.safeInit<Unit>(QStringLiteral("network-permission"),
                                                                   asUnitAction(actions.networkPermission), 3000))
                                      .has_value();

        // A missing value shows the timeout text whatever its cause, and the API check follows in
        // both cases.
        runner.updateProgress(networkReady ? splashTexts().networkReady() : splashTexts().networkTimeout());
        co_await pause(150);

        runner.updateProgress(splashTexts().checkingApi());
        co_await pause(200);
        outcome.apiReady = (co_await runner.safeInit<Unit>(QStringLiteral("api-domain-check"),
                                                            asUnitAction(actions.apiDomainCheck), 5000))
                               .has_value();

        runner.updateProgress(outcome.apiReady ? splashTexts().apiReady() : splashTexts().apiFailed());
        co_await pause(150);

        // The stored user id comes from the preferences, so without them this whole part is
        // skipped. The result of the pay-mode step is not used.
        if (outcome.preferencesLoaded) {
            co_await runner.safeInit<Unit>(QStringLiteral("pay-mode"), asUnitAction(actions.payMode), 5000);
            const QString userId = actions.storedUserId();
            if (outcome.apiReady && !userId.isEmpty()) {
                runner.updateProgress(splashTexts().refreshingUserInfo());
                co_await pause(200);
                // This coroutine may have ended when a slow answer arrives, so the refresh gets
                // its own copy of the actions and its own flag.
                auto shared = std::make_shared<const StartupActions>(actions);
                auto refreshed = std::make_shared<bool>(false);
                std::function<QCoro::Task<Unit>()> refresh = [shared, refreshed] {
                    return refreshAccount(shared, refreshed);
                };
                co_await runner.safeInit<Unit>(QStringLiteral("user info"), refresh, 5000);
                // Read once, right after the step: a late answer still updates the
                // account holder but no longer changes what the splash said.
                outcome.accountRefreshed = *refreshed;
                runner.updateProgress(outcome.accountRefreshed ? splashTexts().userInfoRefreshed()
                                                               : splashTexts().userInfoFailed());
                co_await pause(300);
            }
        }

        // This is the 13th progress call after an account refresh and the 11th without one, so the
        // bar stands at 0.95 or at 11/13, about 0.85.
        runner.updateProgress(outcome.apiReady ? splashTexts().readyToLaunch() : splashTexts().offlineMode());
        const qint64 elapsed = runner.elapsedMs();
        // The fixed pauses above already add up to 1750 ms, or 2250 ms with an account refresh, so
        // this adds about 50 ms at most.
        if (elapsed < kMinimumSplashMs)
            co_await pause(kMinimumSplashMs - elapsed);
    } catch (...) {
        // C++ does not allow co_await inside a handler, so the error is only stored here and the
        // recovery with its waits runs below.
        failure = currentErrorInfo();
    }

    if (failure) {
        outcome.failed = true;
        bootstrapLogger().error(QStringLiteral("Bootstrap initialization failed"), failure->error, failure->stackTrace);
        runner.updateProgress(splashTexts().initFailed());
        // An early failure, such as the engine's, means the preferences were never tried, yet the
        // application is still shown afterwards. They get one direct attempt here.
        if (!outcome.preferencesLoaded) {
            bootstrapLogger().info(QStringLiteral("Attempting to initialize preferences in catch block..."));
            std::optional<QString> error;
            try {
                co_await actions.preferences();
            } catch (...) {
                // A second failure is only logged, so the outcome still reaches the caller.
                error = currentErrorInfo().error;
            }
            if (error)
                bootstrapLogger().error(QStringLiteral("Failed to initialize preferences even in catch block"), *error);
            else
                bootstrapLogger().info(QStringLiteral("Preferences initialized successfully in catch block"));
        }
        // Leaves the failure text on the splash for half a second before the caller goes on to the
        // hand-over.
        co_await pause(500);
    }
    co_return outcome;
}

}  // namespace qel
