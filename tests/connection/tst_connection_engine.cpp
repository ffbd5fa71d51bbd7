/*
 * Drives the connection notifier and repository against the engine fixture and checks three things
 * together: the state shown, the user's started flag and the calls that reached the service. A
 * test adds an active profile, toggles, then polls, because a toggle's result and the status it
 * leads to arrive separately. Failures are provoked through environment variables set before the
 * toggle, or through the recording service's refusal text. The last test builds a repository by
 * hand so that its option source can be made to fail midway.
 */
#include "connection/engine_fixture.h"
#include "foundation/preferences/general_preferences.h"
#include "vpn_core/features/config_option/config_option_repository.h"
#include "vpn_core/features/config_option/config_options.h"
#include "vpn_core/features/connection/connection_notifier.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

// The listener captures this, so the log must not move while subscribed. sub is declared after
// formats and is therefore destroyed before the list it writes to.
struct StatusLog {
    QStringList formats;
    Subscription sub;
    void follow(ConnectionRepository& repo)
    {
        sub = repo.watchConnectionStatus().listen([this](const ConnectionStatus& s) { formats << s.format(); });
    }
};

// The kind is checked before value() is read, so a loading or error state counts as neither
// connected nor disconnected.
bool isConnected(ConnectionNotifier* n)
{
    return n->state().kind() == ConnectionNotifier::State::Kind::Data && n->state().value().isConnected();
}
// A disconnected status that carries a failure also counts, which is why coreAlertEndsInFailure
// asks for connectionFailure() in addition.
bool isDisconnected(ConnectionNotifier* n)
{
    return n->state().kind() == ConnectionNotifier::State::Kind::Data && n->state().value().isDisconnected();
}

}  // namespace

class TstConnectionEngine : public QObject {
    Q_OBJECT

    std::unique_ptr<EngineFixture> f;

    // Returns once the active profile provider shows the new name, so a toggle right afterwards
    // sees this profile. Use a different name for each call in one test, or the wait could be met
    // by the earlier profile.
    void addProfile(const QString& name)
    {
        const auto added =
            QCoro::waitFor(f->store()->repository->addByContent(minimalConfig(freeLoopbackPort()), name, true));
        QVERIFY(added.has_value());
        // The order matters: first that the state has a value, then that the optional inside holds
        // a profile, and only then its name.
        QTRY_VERIFY(f->container->read(engineActiveProfileProvider)->state().hasValue() &&
                    f->container->read(engineActiveProfileProvider)->state().value().has_value() &&
                    f->container->read(engineActiveProfileProvider)->state().value()->name() == name);
    }
    bool startedByUser() { return f->container->read(Preferences::startedByUser)->state(); }

private slots:
    void init()
    {
        // The environment belongs to the process and outlives a test, so values set by an earlier
        // test are removed before the new engine starts.
        qunsetenv("QEL_CORE_FAIL_START");
        qunsetenv("QEL_CORE_DELAY_STATUS");
        f = std::make_unique<EngineFixture>();
        QCoro::waitFor(f->start());
    }
    void cleanup()
    {
        // The core is stopped while its service still exists, ahead of the container's disposal.
        // The pointer is null if the service was never created.
        if (f->service)
            QCoro::waitFor(f->service->stop());
        f.reset();
    }

    void toggleConnectsReconnectsAndDisconnectsInOrder()
    {
        addProfile(QStringLiteral("first"));
        auto* notifier = f->container->read(connectionNotifierProvider);
        StatusLog log;
        // Subscribed before the first toggle, so the log begins with DISCONNECTED.
        log.follow(*f->container->read(connectionRepositoryProvider));
        QVERIFY(isDisconnected(notifier));

        // Success here means the request went through; the connected state follows as a status
        // event, so it is polled for.
        QVERIFY(QCoro::waitFor(notifier->toggleConnection()).has_value());
        QTRY_VERIFY(isConnected(notifier));
        QVERIFY(startedByUser());
        QVERIFY(f->container->read(serviceRunningProvider)->value());
        QCOMPARE(f->service->setupCalls, 1);

        // A new active profile while connected restarts the core with its file.
        addProfile(QStringLiteral("second"));
        const QString secondId = f->container->read(engineActiveProfileProvider)->state().value()->id();
        // Switching the profile leads to one restart instead of a stop and a new start, which
        // setupCalls staying at 1 confirms below.
        QTRY_COMPARE(f->service->restartedWith.size(), 1);
        QVERIFY(f->service->restartedWith.first().endsWith(secondId + QStringLiteral(".json")));
        QTRY_VERIFY(isConnected(notifier));
        QCOMPARE(f->service->setupCalls, 1);

        QVERIFY(QCoro::waitFor(notifier->toggleConnection()).has_value());
        QTRY_VERIFY(isDisconnected(notifier));
        QVERIFY(!startedByUser());
        QVERIFY(!f->container->read(serviceRunningProvider)->value());
        QCOMPARE(log.formats.first(), QStringLiteral("DISCONNECTED"));
        // Entries 1 and 2 and the last two are fixed. What the restart reports in between is left
        // open, except that no entry may contain FAILURE.
        QCOMPARE(log.formats.mid(1, 2), (QStringList{"CONNECTING", "CONNECTED"}));
        QCOMPARE(log.formats.mid(log.formats.size() - 2), (QStringList{"DISCONNECTING", "DISCONNECTED"}));
        QVERIFY(!log.formats.join(u' ').contains(QStringLiteral("FAILURE")));

        // The set-up ran once for this repository; a second connect skips it.
        QVERIFY(QCoro::waitFor(notifier->toggleConnection()).has_value());
        QTRY_VERIFY(isConnected(notifier));
        QCOMPARE(f->service->setupCalls, 1);
    }

    // The rows differ only in service mode, while the test expects the same four values for each,
    // so the chosen mode must not show in these fields.
    void forcedOptionFieldsReachTheCore_data()
    {
        QTest::addColumn<ServiceMode>("mode");
        QTest::newRow("system proxy") << ServiceMode::systemProxy;
        QTest::newRow("tun") << ServiceMode::tun;
        QTest::newRow("tun service") << ServiceMode::tunService;
        QTest::newRow("proxy") << ServiceMode::proxy;
    }
    void forcedOptionFieldsReachTheCore()
    {
        QFETCH(ServiceMode, mode);
        // Set before connecting, because the options are sent during the toggle and the single
        // record sent is the one examined.
        QCoro::waitFor(f->container->read(ConfigOptions::serviceMode)->update(mode));
        addProfile(QStringLiteral("p"));
        auto* notifier = f->container->read(connectionNotifierProvider);
        QVERIFY(QCoro::waitFor(notifier->toggleConnection()).has_value());
        QTRY_VERIFY(isConnected(notifier));
        QCOMPARE(f->service->optionsSent.size(), 1);
        const Json sent = f->service->optionsSent.first().toJson();
        QCOMPARE(sent["execute-config-as-is"], Json(false));
        QCOMPARE(sent["enable-tun"], Json(false));
        QCOMPARE(sent["enable-tun-service"], Json(true));
        QCOMPARE(sent["set-system-proxy"], Json(false));
    }

    // The alert column goes into the environment variable, and the other column is the full status
    // text expected back. The text "no" turns up as message or as error, depending on the failure.
    void coreAlertEndsInFailure_data()
    {
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("vpn permission") << "requestVPNPermission"
                                        << "CONNECTION FAILURE: ConnectionFailure.missingVpnPermission(message: no)";
        QTest::newRow("empty configuration") << "emptyConfiguration"
                                             << "CONNECTION FAILURE: ConnectionFailure.invalidConfig(message: no)";
        QTest::newRow("start service") << "startService"
                                       << "CONNECTION FAILURE: ConnectionFailure.unexpected(error: no, stackTrace: null)";
    }
    void coreAlertEndsInFailure()
    {
        QFETCH(QString, alert);
        QFETCH(QString, formatted);
        // For the last row this gives "startService:no": the alert name, a colon, then the
        // message. It has to be set before the toggle that starts the core.
        qputenv("QEL_CORE_FAIL_START", (alert + QStringLiteral(":no")).toUtf8());
        addProfile(QStringLiteral("p"));
        auto* notifier = f->container->read(connectionNotifierProvider);
        // The toggle itself succeeds, since the alert arrives later as a status and not as the
        // call's error.
        QVERIFY(QCoro::waitFor(notifier->toggleConnection()).has_value());
        QTRY_VERIFY(isDisconnected(notifier) && notifier->state().value().connectionFailure());
        QCOMPARE(notifier->state().value().format(), formatted);
        // Polled separately because the flag may be cleared after the status has already changed.
        QTRY_VERIFY(!startedByUser());
    }

    void toggleWhileConnectingOnlyDebouncesAndAbortStops()
    {
        // The core holds its start back before it reports started, so the
        // holder stays in connecting meanwhile.
        qputenv("QEL_CORE_DELAY_STATUS", "Started:1500");
        addProfile(QStringLiteral("p"));
        auto* notifier = f->container->read(connectionNotifierProvider);
        // Not awaited, so this toggle is still running when the second one is made.
        auto first = notifier->toggleConnection();
        QTRY_VERIFY(notifier->state().hasValue() &&
                    notifier->state().value().kind() == ConnectionStatus::Kind::connecting);
        // The second toggle reports success but sends nothing: optionsSent stays at 1 from the
        // first.
        QVERIFY(QCoro::waitFor(notifier->toggleConnection()).has_value());
        QCOMPARE(f->service->optionsSent.size(), 1);
        QCoro::waitFor(notifier->abortConnection());
        // The first toggle must still finish with a value after the abort; waiting for it here
        // also keeps it from outliving the test.
        QVERIFY(QCoro::waitFor(first).has_value());
        QTRY_VERIFY(isDisconnected(notifier));
        QCOMPARE(f->service->optionsSent.size(), 1);
    }

    void refusedOptionsFailTheToggleUntilTheNextStatus()
    {
        addProfile(QStringLiteral("p"));
        // Makes the recording service answer changeOptions with an error, so the base class is not
        // asked.
        f->service->refuseOptions = QStringLiteral("mixed-port is not a port");
        auto* notifier = f->container->read(connectionNotifierProvider);
        const auto result = QCoro::waitFor(notifier->toggleConnection());
        QVERIFY(!result);
        // The refusal text travels unchanged into the failure, and the same failure is both
        // returned and held as the notifier's error state.
        QCOMPARE(result.error(), ConnectionFailure::invalidConfigOption(QStringLiteral("mixed-port is not a port")));
        QVERIFY(notifier->state().hasError());
        QCOMPARE(notifier->failure(), result.error());
        QVERIFY(!startedByUser());
        QVERIFY(!f->container->read(serviceRunningProvider)->value());
        // Set-up comes before the options are sent, so it counts once although the connection
        // failed.
        QCOMPARE(f->service->setupCalls, 1);

        // From the error state a toggle connects without touching the flag.
        f->service->refuseOptions.reset();
        QVERIFY(QCoro::waitFor(notifier->toggleConnection()).has_value());
        QTRY_VERIFY(isConnected(notifier));
        QVERIFY(!startedByUser());
    }

    // With no active profile a toggle still succeeds and raises the started flag, but no options
    // are sent and the state stays disconnected. An abort in that state changes nothing either.
    void withoutActiveProfileNothingStarts()
    {
        auto* notifier = f->container->read(connectionNotifierProvider);
        QVERIFY(QCoro::waitFor(notifier->toggleConnection()).has_value());
        QVERIFY(startedByUser());
        QVERIFY(isDisconnected(notifier));
        QCOMPARE(f->service->optionsSent.size(), 0);
        QCoro::waitFor(notifier->abortConnection());
        QVERIFY(isDisconnected(notifier));
    }

    void disconnectStopsTheCoreEvenWithoutOptionRecord()
    {
        addProfile(QStringLiteral("p"));
        const auto& dirs = f->container->read(appDirectoriesProvider)->state().value();
        bool optionsBroken = false;
        // The lambda below captures this pointer and optionsBroken by reference, so both are
        // declared before the repository that holds the lambda.
        QPointer<ConfigOptionRepository> options(f->container->read(configOptionRepositoryProvider));
        // The record source of the preferences, switchable to a failing one.
        ConnectionRepositoryImpl repo(
            dirs, *f->service,
            [&]() -> Deferred<SingboxConfigOption, ConfigOptionFailure> {
                if (optionsBroken)
                    co_return std::unexpected(ConfigOptionFailure::unexpected(QStringLiteral("unreadable")));
                co_return co_await options->getFullSingboxConfigOption();
            },
            ProfilePathResolver(dirs.workingDir));
        StatusLog log;
        log.follow(repo);
        const QString id = f->container->read(engineActiveProfileProvider)->state().value()->id();
        QVERIFY(QCoro::waitFor(repo.connect(id, true)).has_value());
        QTRY_COMPARE(log.formats.last(), QStringLiteral("CONNECTED"));

        optionsBroken = true;
        // The call returns the option failure, yet the log must still reach DISCONNECTED: an
        // unreadable record must not keep the core running.
        const auto result = QCoro::waitFor(repo.disconnect());
        QCOMPARE(result.error(), ConnectionFailure::invalidConfigOption());
        QTRY_COMPARE(log.formats.last(), QStringLiteral("DISCONNECTED"));
        // Reconnecting needs the record first, so it fails before any restart reaches the service
        // and restartedWith stays empty.
        QCOMPARE(QCoro::waitFor(repo.reconnect(id, true)).error(), ConnectionFailure::invalidConfigOption());
        QCOMPARE(f->service->restartedWith.size(), 0);
    }
};

// Runs with a core application and no GUI, which still gives the event loop the waits depend on.
QTEST_GUILESS_MAIN(TstConnectionEngine)
#include "tst_connection_engine.moc"
