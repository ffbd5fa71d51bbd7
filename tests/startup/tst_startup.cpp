/*
 * Checks the start-up sequence, the hand-over to the splash, the parsing of title bar arguments
 * and the separation of stored sessions by folder. For the sequence, a Fixture supplies the steps
 * and runSequence plays them on a fake clock, recording the splash texts, the progress fractions
 * and the end time. A test puts the clock in place first, then sets the fixture's switches, then
 * runs. Times are compared to the millisecond, which works because no real time is involved.
 */
#include "bootstrap/app_startup.h"
#include "bootstrap/entry_args.h"
#include "bootstrap/startup_sequence.h"
#include "core/localization/locale_settings.h"
#include "foundation/logger/logger.h"
#include "feature/splash/splash_providers.h"
#include "gen/translations.h"
#include "foundation/preferences/api_config.h"
#include "foundation/preferences/preference_keys.h"
#include "foundation/preferences/preferences_provider.h"
#include "support/await.h"
#include "vpn_core/core/app_directories.h"

#include <QtTest>

using namespace qel;

namespace {

QCoro::Task<void> done() { co_return; }
// Sleeps 1 ms first, so the error arrives after a suspension and not inside the call. The text is
// taken by value because the coroutine reads it after that sleep, when a caller's temporary would
// be gone.
QCoro::Task<void> failing(QString why)
{
    co_await Clock::instance().sleep(1);
    throw QelError(why);
}
QCoro::Task<void> slow(qint64 ms) { co_await Clock::instance().sleep(ms); }

// Tests set the failure switches, userId and apiDelay before a run; the actions fill in the
// counter and the flags checked afterwards. The actions capture this object's address, so it must
// outlive the run.
struct Fixture {
    int preferenceLoads = 0;
    bool localeApplied = false;
    bool deviceIdAwaited = false;
    bool accountApplied = false;
    QString userId = QStringLiteral("42");
    bool engineFails = false;
    bool preferencesFail = false;
    qint64 apiDelay = 10;
    std::optional<QString> userInfoFailure;

    StartupActions actions()
    {
        StartupActions a;
        a.engineBootstrap = [this] { return engineFails ? failing("engine down") : done(); };
        a.appInfo = [] { return done(); };
        a.preferences = [this] {
            ++preferenceLoads;
            return preferencesFail ? failing("no store") : done();
        };
        a.applyStoredLocale = [this] { localeApplied = true; };
        a.deviceId = [this] {
            deviceIdAwaited = true;
            return done();
        };
        a.networkPermission = [] { return done(); };
        a.apiDomainCheck = [this] { return slow(apiDelay); };
        a.payMode = [] { return done(); };
        a.storedUserId = [this] { return userId; };
        a.fetchUserInfo = [this]() -> QCoro::Task<std::optional<QString>> { co_return userInfoFailure; };
        a.applyUserInfo = [this] { accountApplied = true; };
        return a;
    }
};

// Drives the sequence to its end with the fake clock, recording what the splash showed.
struct Run {
    QStringList texts;
    QList<double> fractions;
    StartupOutcome outcome;
    bool finished = false;
    qint64 endedAtMs = 0;
};

// Needs a fake clock already in place. Both listeners are registered before the runner starts, so
// they see the first step. The end time is taken inside the coroutine, because after the loop it
// would be rounded up to a multiple of 50 ms.
Run runSequence(Fixture& f, FakeClock& clock)
{
    ProviderContainer container;
    Run run;
    auto textSub = container.listen(splashProgressProvider, [&](ValueHolder<QString>* h) { run.texts << h->value(); });
    auto valueSub =
        container.listen(splashProgressValueProvider, [&](ValueHolder<double>* h) { run.fractions << h->value(); });
    StartupRunner runner(container);
    runner.start();
    const qint64 startedAt = clock.elapsedMs();
    auto body = [&]() -> QCoro::Task<void> {
        run.outcome = co_await runStartupSequence(runner, f.actions());
        run.endedAtMs = clock.elapsedMs() - startedAt;
        run.finished = true;
    };
    body();
    // At most 200 * 50 ms = 10 s of fake time; a sequence that hangs comes back with finished
    // still false instead of blocking the test.
    for (int i = 0; i < 200 && !run.finished; ++i)
        clock.advance(50);
    return run;
}

const StringsSplashEn& splash() { return LocaleSettings::instance().currentTranslations().splash(); }

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { LocaleSettings::instance().setLocale(AppLocale::en); }

    // Two clients on one keychain with their own folders (side-by-side runs,
    // tests): neither reads nor overwrites the other's session.
    void clientsOfTwoFoldersKeepTheirOwnSession()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        const QString key = ApiConfig::key(PreferenceKeys::authTokenName);
        // Opens the store of one folder in a new container, then writes if asked, reads, and
        // removes if asked. The read comes before the removal, so a call with forget still returns
        // what was stored.
        const auto session = [&key](const QString& folder, std::optional<QString> write, bool forget = false) {
            AppDirectories::setApplicationSupportOverride(folder);
            std::optional<QString> value;
            {
                ProviderContainer c;
                applyProductionOverrides(c);
                const PreferencesStorePtr store = test::await(awaitSharedPreferences(c));
                if (!store->secureStoreAvailable())
                    qWarning("no keychain on this machine");
                if (write)
                    test::await(store->setString(key, *write));
                value = store->getString(key);
                if (forget)
                    test::await(store->remove(key));
            }
            AppDirectories::setApplicationSupportOverride(QString());
            return value;
        };
        QCOMPARE(session(first.path(), QStringLiteral("token-of-the-first")), std::optional<QString>(QStringLiteral("token-of-the-first")));
        QCOMPARE(session(second.path(), std::nullopt), std::nullopt);
        QCOMPARE(session(second.path(), QStringLiteral("token-of-the-second"), true),
                 std::optional<QString>(QStringLiteral("token-of-the-second")));
        // The first token has survived the second client's write and removal under the same key.
        // Forgetting it here leaves neither token in the store.
        QCOMPARE(session(first.path(), std::nullopt, true), std::optional<QString>(QStringLiteral("token-of-the-first")));
    }

    void titleBarArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("titleBar");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<int>("height");
        QTest::newRow("id only") << QStringList{"web_view_title_bar", "7"} << true << qint64(7) << 0;
        QTest::newRow("id and height") << QStringList{"web_view_title_bar", "7", "40"} << true << qint64(7) << 40;
        // An unreadable height falls back to 0 and the id still counts, while an unreadable id
        // rejects the whole argument list.
        QTest::newRow("bad height") << QStringList{"web_view_title_bar", "7", "x"} << true << qint64(7) << 0;
        QTest::newRow("bad id") << QStringList{"web_view_title_bar", "x"} << false << qint64(0) << 0;
        QTest::newRow("no id") << QStringList{"web_view_title_bar"} << false << qint64(0) << 0;
        QTest::newRow("empty") << QStringList{} << false << qint64(0) << 0;
        QTest::newRow("other") << QStringList{"--verbose", "7"} << false << qint64(0) << 0;
    }
    void titleBarArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, titleBar);
        QFETCH(qint64, id);
        QFETCH(int, height);
        const auto start = parseTitleBarStart(args);
        QCOMPARE(start.has_value(), titleBar);
        if (start)
            QCOMPARE(*start, (TitleBarStart{id, height}));
    }

    void allStepsWithStoredUser()
    {
        ScopedFakeClock clock;
        Fixture f;
        const Run run = runSequence(f, *clock);
        QVERIFY(run.finished);
        QCOMPARE(run.texts.size(), 13);
        QCOMPARE(run.texts.last(), splash().readyToLaunch());
        QCOMPARE(run.texts[10], splash().refreshingUserInfo());
        // Index 4 is the fifth step, hence 5 of 13. The last step would give 13/13 = 1.0 but is
        // held at 0.95; the full 1.0 comes with handOver.
        QCOMPARE(run.fractions[4], 5.0 / 13);
        QCOMPARE(run.fractions.last(), 0.95);
        QVERIFY(run.outcome.accountRefreshed && f.accountApplied && f.localeApplied && f.deviceIdAwaited);
        // The pauses alone outlast the minimum time here.
        QCOMPARE(run.endedAtMs, 2260);
    }

    void withoutUserElevenSteps()
    {
        ScopedFakeClock clock;
        Fixture f;
        f.userId.clear();
        const Run run = runSequence(f, *clock);
        QCOMPARE(run.texts.size(), 11);
        // The divisor stays 13 although 11 steps run, so the bar ends near 0.85.
        QCOMPARE(run.fractions.last(), 11.0 / 13);
        QVERIFY(!f.accountApplied);
        // 1760 ms of pauses and checks; the splash stays until 1.8 s after the start.
        QCOMPARE(run.endedAtMs, 1800);
    }

    void slowApiMeansOffline()
    {
        ScopedFakeClock clock;
        Fixture f;
        // 6000 ms instead of the default 10 is long enough for the sequence to give up on the
        // check. The user info is then not refreshed, although a user id is stored.
        f.apiDelay = 6000;
        const Run run = runSequence(f, *clock);
        QVERIFY(run.texts.contains(splash().apiFailed()));
        QCOMPARE(run.texts.last(), splash().offlineMode());
        QVERIFY(!run.texts.contains(splash().refreshingUserInfo()));
    }

    void preferencesFailure()
    {
        ScopedFakeClock clock;
        Fixture f;
        f.preferencesFail = true;
        const Run run = runSequence(f, *clock);
        QVERIFY(run.texts.contains(splash().preferencesFailed()));
        // A failed load skips the stored locale but not the device id, and the run does not count
        // as failed. A user id is set here, yet 11 texts appear instead of 13.
        QVERIFY(!f.localeApplied);
        QVERIFY(f.deviceIdAwaited);
        QCOMPARE(run.texts.size(), 11);
        QVERIFY(!run.outcome.failed);
    }

    void accountFailureIsShown()
    {
        ScopedFakeClock clock;
        Fixture f;
        f.userInfoFailure = QStringLiteral("ResponseFailure.api(code: -1)");
        const Run run = runSequence(f, *clock);
        QVERIFY(run.texts.contains(splash().userInfoFailed()));
        QVERIFY(!f.accountApplied);
    }

    void engineFailureTakesFailurePath()
    {
        ScopedFakeClock clock;
        Fixture f;
        f.engineFails = true;
        f.preferenceLoads = 0;
        const Run run = runSequence(f, *clock);
        QVERIFY(run.outcome.failed);
        // The engine comes first, so its failure leaves two texts, and the bar stops at 2/13.
        QCOMPARE(run.texts, (QStringList{splash().loadingPlugin(), splash().initFailed()}));
        QCOMPARE(run.fractions.last(), 2.0 / 13);
        QCOMPARE(f.preferenceLoads, 1);  // tried once more in the failure path
        // 200 ms before the step, 1 ms for the failure, then the 500 ms pause.
        QCOMPARE(run.endedAtMs, 701);
    }

    void handOverWaitsForSplashAtMostFourSeconds_data()
    {
        QTest::addColumn<bool>("splashFinishes");
        QTest::newRow("splash finishes") << true;
        QTest::newRow("splash never finishes") << false;
    }
    void handOverWaitsForSplashAtMostFourSeconds()
    {
        QFETCH(bool, splashFinishes);
        ScopedFakeClock clock;
        ProviderContainer container;
        StartupRunner runner(container);
        auto* launch = container.read(splashLaunchProvider);
        // Connected before handOver runs, because the launch happens during that call; the splash
        // then finishes after 300 ms of fake time.
        if (splashFinishes)
            connect(launch, &SplashLaunch::launched, launch, [&] { clock->startTimer(300, [launch] { launch->finish(); }); });
        bool handedOver = false;
        auto body = [&]() -> QCoro::Task<void> {
            co_await runner.handOver();
            handedOver = true;
        };
        body();
        // When body returns, handOver has run up to its first suspension, so the full bar and the
        // launch show without moving the clock.
        QCOMPARE(container.read(splashProgressValueProvider)->value(), 1.0);
        QVERIFY(launch->isLaunched());
        // A finishing splash releases the hand-over at 300 ms. Otherwise it must still be waiting
        // at 3999 ms, and the next 1 ms reaches the limit of 4000.
        clock->advance(splashFinishes ? 300 : 3999);
        QCOMPARE(handedOver, splashFinishes);
        clock->advance(1);
        QVERIFY(handedOver);
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup.moc"
