// The readiness flow with fake collaborators: every path, its log lines and
// the probe schedule on the fake clock; the user-facing texts; the transport
// switch of business HTTP.

#include "core/localization/app_locale.h"
#include "core/localization/translation_root.h"
#include "gen/translations.h"
#include "core/network/desktop_transport.h"
#include "core/vpn/desktop/desktop_tun.h"
#include "core/vpn/desktop/desktop_tun_service.h"
#include "tun/tun_test_support.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;
using IS = DesktopTunHelperInspectionStatus;
using LS = DesktopTunHelperLaunchStatus;
using Owner = DesktopTunPortOwner;
using Code = DesktopTunFailureCode;

// The data columns below carry these types as meta types. The macro has to stand at global scope,
// hence the qualified names, and ahead of the addColumn and QFETCH calls that use the types.
Q_DECLARE_METATYPE(qel::DesktopTunHelperInspection)
Q_DECLARE_METATYPE(qel::DesktopTunHelperLaunchResult)
Q_DECLARE_METATYPE(qel::DesktopTunPortOwner)
Q_DECLARE_METATYPE(qel::DesktopTunOperationResult)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The helper's side as a script: what each collaborator answers, and a
// record of every call in order.
struct FakeHelper {
    // The defaults describe a helper that is ready, not yet listening and launched with success,
    // so a test sets just the fields in which its case differs.
    DesktopTunHelperInspection inspection{IS::ready, std::nullopt};
    // Probe n answers openAt > 0 && n >= openAt (n counts from 1).
    int openAt = 0;
    // nullopt plays a route table that could not be read, which is not the same as a table without
    // a conflict.
    std::optional<QString> routeTable;
    Owner owner = Owner::helper;
    bool ownerThrows = false;
    DesktopTunHelperLaunchResult launch{LS::started, std::nullopt, std::nullopt};
    std::optional<QString> logTail;
    bool withLogReader = true;

    // Entries are added in call order and flow() compares the whole list, so an extra, missing or
    // swapped call fails the row.
    QStringList calls;
    int probes = 0;

    // Builds the service under test from lambdas that record their call and then answer from the
    // fields. They capture this, so the FakeHelper must outlive the service and stay in place.
    // Answers are read when a call comes in, but withLogReader is read here and must be set
    // before.
    DesktopTunService service()
    {
        DesktopTunService s;
        s.platform = DesktopTunPlatform::macos;
        // A coroutine lambda keeps its captures in the closure, not in the coroutine frame. The
        // closure lives in the service, so the service has to exist until the task has finished.
        s.inspectHelper = [this]() -> QCoro::Task<DesktopTunHelperInspection> {
            calls << "inspect";
            co_return inspection;
        };
        s.readRouteTable = [this]() -> QCoro::Task<std::optional<QString>> {
            calls << "routes";
            co_return routeTable;
        };
        // The count goes up before the comparison, so the first probe is number 1. With openAt 3,
        // probes 1 and 2 answer closed and 3 onwards open; with openAt 0 the port stays closed.
        s.isPortOpen = [this](int port) -> QCoro::Task<bool> {
            calls << QStringLiteral("probe:%1").arg(port);
            ++probes;
            co_return openAt > 0 && probes >= openAt;
        };
        // The call is recorded before the throw, so a failing owner check still shows up in calls.
        // The exception is held by the task and surfaces where the service awaits it.
        s.inspectPortOwner = [this](int) -> QCoro::Task<Owner> {
            calls << "owner";
            if (ownerThrows)
                throw std::runtime_error("netstat vanished");
            co_return owner;
        };
        // A launch that did not fail schedules the opening of the port, unless a test has already
        // fixed openAt. Cancelled and missing launches schedule it too, which is harmless because
        // the expected calls of those rows end with the launch.
        s.launchHelper = [this]() -> QCoro::Task<DesktopTunHelperLaunchResult> {
            calls << "launch";
            if (launch.status != LS::failed && openAt == 0)
                openAt = launchOpensAt;
            co_return launch;
        };
        // Without a reader the member keeps its default value, which lets a test cover a service
        // that was given no way to read the helper's log.
        if (withLogReader) {
            s.readHelperLogTail = [this]() -> QCoro::Task<std::optional<QString>> {
                calls << "tail";
                co_return logTail;
            };
        }
        return s;
    }
    // The probe number (counted from the first probe of the call) at which a
    // launched helper starts to listen; 0 = never.
    int launchOpensAt = 2;
};

DesktopTunOperationResult fail(Code code, const QString& message) { return {code, message}; }

}  // namespace

// The flow tests each build a fresh FakeHelper and fake clock, run ensureReady() to its end and
// then check the result, the recorded calls and the log. The text tests only map finished results
// to keys and English sentences. The transport test replaces the status source and the client
// reset with its own functions and plays status changes through them.
class DesktopTunServiceTest : public QObject {
    Q_OBJECT

private slots:
    void flow_data()
    {
        // Values in a row are matched to columns by position, so the order here, the order in the
        // rows and their types must agree. The calls column is compared as a whole; logs lists
        // lines that must be present, and an empty list checks none.
        QTest::addColumn<DesktopTunHelperInspection>("inspection");
        QTest::addColumn<int>("openAt");  // 1: already running
        QTest::addColumn<std::optional<QString>>("routes");
        QTest::addColumn<DesktopTunHelperLaunchResult>("launch");
        QTest::addColumn<int>("launchOpensAt");
        QTest::addColumn<Owner>("owner");
        QTest::addColumn<DesktopTunOperationResult>("expected");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("logs");

        const DesktopTunHelperInspection ready{IS::ready, std::nullopt};
        const DesktopTunHelperLaunchResult started{LS::started, std::nullopt, std::nullopt};
        // The default route leaves through utun3, a tunnel interface, which makes it a conflict.
        // The row with a default route through en0 is its counterpart and goes on to launch.
        const QString tunDefault = "Destination Gateway Flags Netif Expire\ndefault 10.8.0.1 UGScg utun3\n";

        // With openAt 1 the first probe finds the port open, so neither the route table nor the
        // launch is reached. The launch values only fill their columns.
        QTest::newRow("running helper: one inspection, one probe, one owner check")
            << ready << 1 << std::optional<QString>() << started << 0 << Owner::helper << kDesktopTunReady
            << QStringList{"inspect", "probe:18020", "owner"}
            << QStringList{"[DesktopTun] helper inspection: ready", "[DesktopTun] helper port owner verified"};
        // An open port is not enough to be ready: who holds it decides. The probe answers just as
        // in the row above, and only the owner differs.
        QTest::newRow("port held by another program: no launch")
            << ready << 1 << std::optional<QString>() << started << 0 << Owner::other
            << fail(Code::portOccupied, "端口 18020 已被其他程序占用，请关闭占用程序后重试")
            << QStringList{"inspect", "probe:18020", "owner"}
            << QStringList{"[DesktopTun] helper port is owned by another process"};
        // An unknown owner gets a code of its own, so the user is not told that another program
        // holds the port when that was not established.
        QTest::newRow("owner not identified")
            << ready << 1 << std::optional<QString>() << started << 0 << Owner::unknown
            << fail(Code::helperVerificationFailed, "无法验证本地连接服务，请重试或提供日志")
            << QStringList{"inspect", "probe:18020", "owner"}
            << QStringList{"[DesktopTun] helper port owner could not be verified"};
        // The route check sits between the closed probe and the launch, so a conflict ends the
        // flow before the user is asked for rights. The launchOpensAt of 2 has no effect here.
        QTest::newRow("route conflict before any prompt")
            << ready << 0 << std::optional<QString>(tunDefault) << started << 2 << Owner::helper
            << fail(Code::routeConflict, "检测到其他 VPN/代理正在占用 TUN 路由，请先关闭后重试")
            << QStringList{"inspect", "probe:18020", "routes"}
            << QStringList{"[DesktopTun] route conflict detected: 1"};
        // flow() turns launchOpensAt 1 into 2: probe 1 comes before the launch and finds the port
        // closed, probe 2 finds it open. The log counts only probes after the launch, hence 1.
        QTest::newRow("route table unreadable: the launch goes on")
            << ready << 0 << std::optional<QString>() << started << 1 << Owner::helper << kDesktopTunReady
            << QStringList{"inspect", "probe:18020", "routes", "launch", "probe:18020", "owner"}
            << QStringList{"[DesktopTun] helper launch result: started",
                           "[DesktopTun] helper port ready after 1 probe(s)"};
        QTest::newRow("already running after launch, open on the 3rd probe")
            << ready << 0 << std::optional<QString>("default 192.168.1.1 UGScg en0\n")
            << DesktopTunHelperLaunchResult{LS::alreadyRunning, std::nullopt, std::nullopt} << 3 << Owner::helper
            << kDesktopTunReady
            << QStringList{"inspect", "probe:18020", "routes", "launch", "probe:18020", "probe:18020", "probe:18020",
                           "owner"}
            << QStringList{"[DesktopTun] helper launch result: alreadyRunning",
                           "[DesktopTun] helper port ready after 3 probe(s)"};
        // A message that comes with the inspection is passed on unchanged as the result's message.
        // An incompatible helper ends the flow before the port is probed.
        QTest::newRow("incompatible with its own message")
            << DesktopTunHelperInspection{IS::incompatible, QStringLiteral("desktopTun.helperArchitectureMismatch")} << 0
            << std::optional<QString>() << started << 0 << Owner::helper
            << fail(Code::helperIncompatible, "desktopTun.helperArchitectureMismatch") << QStringList{"inspect"}
            << QStringList{"[DesktopTun] helper inspection: incompatible"};
        // With no message from the inspection, the service fills in its default text for the code.
        QTest::newRow("incompatible without message")
            << DesktopTunHelperInspection{IS::incompatible, std::nullopt} << 0 << std::optional<QString>() << started
            << 0 << Owner::helper << fail(Code::helperIncompatible, "TUN 提权组件与当前系统架构不兼容")
            << QStringList{"inspect"} << QStringList{};
        QTest::newRow("missing without message")
            << DesktopTunHelperInspection{IS::missing, std::nullopt} << 0 << std::optional<QString>() << started << 0
            << Owner::helper << fail(Code::helperMissing, "TUN 提权组件缺失，请重新安装应用后重试")
            << QStringList{"inspect"} << QStringList{"[DesktopTun] helper inspection: missing"};
        // The failed launch leaves the fake's port closed, and the expected calls show that no
        // probe follows. Without a message the default text is used.
        QTest::newRow("launch failed")
            << ready << 0 << std::optional<QString>() << DesktopTunHelperLaunchResult{LS::failed, std::nullopt, 1} << 0
            << Owner::helper << fail(Code::helperLaunchFailed, "TUN 提权服务启动失败")
            << QStringList{"inspect", "probe:18020", "routes", "launch"}
            << QStringList{"[DesktopTun] helper launch result: failed"};
        QTest::newRow("launch failed outside the install location")
            << ready << 0 << std::optional<QString>()
            << DesktopTunHelperLaunchResult{LS::failed, QStringLiteral("desktopTun.installRequired"), std::nullopt} << 0
            << Owner::helper << fail(Code::helperLaunchFailed, "desktopTun.installRequired")
            << QStringList{"inspect", "probe:18020", "routes", "launch"} << QStringList{};
        // A declined prompt is kept apart from a failed launch by its own code, and the port is
        // not probed afterwards.
        QTest::newRow("prompt cancelled")
            << ready << 0 << std::optional<QString>()
            << DesktopTunHelperLaunchResult{LS::cancelled, std::nullopt, std::nullopt} << 0 << Owner::helper
            << fail(Code::authorizationCancelled, "未完成管理员授权，无法开启 TUN 模式")
            << QStringList{"inspect", "probe:18020", "routes", "launch"}
            << QStringList{"[DesktopTun] helper launch result: cancelled"};
        // The helper can pass the inspection and be gone by the launch. The code is the same as
        // for a missing helper at inspection, but the launch's own message is kept.
        QTest::newRow("helper vanished before launch")
            << ready << 0 << std::optional<QString>()
            << DesktopTunHelperLaunchResult{LS::missing, QStringLiteral("gone"), std::nullopt} << 0 << Owner::helper
            << fail(Code::helperMissing, "gone") << QStringList{"inspect", "probe:18020", "routes", "launch"}
            << QStringList{};
    }

    void flow()
    {
        QFETCH(DesktopTunHelperInspection, inspection);
        QFETCH(int, openAt);
        QFETCH(std::optional<QString>, routes);
        QFETCH(DesktopTunHelperLaunchResult, launch);
        QFETCH(int, launchOpensAt);
        QFETCH(Owner, owner);
        QFETCH(DesktopTunOperationResult, expected);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, logs);

        ScopedFakeClock clock;
        // Capturing starts before the service runs, because the inspection line is written early
        // in the flow.
        auto log = captureLogs();
        FakeHelper fake;
        fake.inspection = inspection;
        fake.openAt = openAt;
        fake.routeTable = routes;
        fake.launch = launch;
        // A row that says 3 becomes 4: probe 1 runs before the launch, 2 and 3 find the port
        // closed, 4 finds it open, and the log reports 3 probes.
        fake.launchOpensAt = launchOpensAt + 1;  // counted with the first probe before the launch
        fake.owner = owner;

        // The service is a temporary that lives until the end of this full expression, so it is
        // still there while drive() runs the task. Splitting the line would destroy it before the
        // task is done.
        const auto result = drive(fake.service().ensureReady(), *clock);
        QVERIFY(result);
        QCOMPARE(*result, expected);
        QCOMPARE(fake.calls, calls);
        for (const QString& line : logs)
            QVERIFY2(log->has(line), qPrintable(line + " not in " + log->lines.join(" | ")));
    }

    void neverListening_probesSixtyTimesThenTimesOut_data()
    {
        QTest::addColumn<bool>("withReader");
        QTest::addColumn<std::optional<QString>>("tail");
        QTest::addColumn<QString>("logLine");
        const QString base = "[DesktopTun] helper port readiness timed out";
        // The tail belongs to the same log entry as the timeout, so the expected text spans
        // several lines.
        QTest::newRow("with a log tail") << true << std::optional<QString>("bind: address in use") << base + "\nhelper log tail:\nbind: address in use";
        QTest::newRow("empty log") << true << std::optional<QString>() << base;
        QTest::newRow("no log reader") << false << std::optional<QString>() << base;
    }

    void neverListening_probesSixtyTimesThenTimesOut()
    {
        QFETCH(bool, withReader);
        QFETCH(std::optional<QString>, tail);
        QFETCH(QString, logLine);

        ScopedFakeClock clock;
        auto log = captureLogs();
        FakeHelper fake;
        // The default of 2 would open the port on the first probe after the launch. With 0 the
        // launch sets openAt to 0 again, and the port stays closed.
        fake.launchOpensAt = 0;
        fake.withLogReader = withReader;
        fake.logTail = tail;

        // Only the difference is checked, so the clock's starting value does not matter. The
        // expected span is 59 × 250 = 14750 ms.
        const qint64 start = clock->elapsedMs();
        const auto result = drive(fake.service().ensureReady(), *clock, 250);
        QVERIFY(result);
        QCOMPARE(*result, fail(Code::helperTimeout, "TUN 提权服务未能启动，请重试"));
        // One probe looks for a running helper before the launch; the other 60 wait for the
        // launched one.
        QCOMPARE(fake.probes, 1 + 60);
        // 59 pauses of 250 ms between the 60 probes; none after the last.
        QCOMPARE(clock->elapsedMs() - start, 59 * 250);
        // The log is read once, after the last probe, not on every failed one.
        QCOMPARE(fake.calls.count("tail"), withReader ? 1 : 0);
        QVERIFY2(log->has(logLine), qPrintable(log->lines.join(" | ")));
        // A missing reader must not change the result: the timeout is still reported, and the log
        // gains a line saying why there is no tail.
        if (!withReader)
            QVERIFY(log->has("[DesktopTun] helper log reader failed: no helper log reader"));
    }

    void ownerProbeThrowing_countsAsUnknown()
    {
        ScopedFakeClock clock;
        auto log = captureLogs();
        FakeHelper fake;
        // The port is open from the first probe, so the flow goes straight to the owner check
        // without a launch.
        fake.openAt = 1;
        fake.ownerThrows = true;
        const auto result = drive(fake.service().ensureReady(), *clock);
        QVERIFY(result);
        QCOMPARE(result->code, Code::helperVerificationFailed);
        // Only the prefix is compared, which leaves the wording after it free.
        QVERIFY(std::any_of(log->lines.begin(), log->lines.end(),
                            [](const QString& l) { return l.startsWith("[DesktopTun] owner probe threw: "); }));
    }

    void userText_data()
    {
        // The key column is what desktopTunUserError() picks, the english column what
        // desktopTunMessage() makes of the same result. Plain literals can fill the QString
        // columns because QTest converts them.
        QTest::addColumn<DesktopTunOperationResult>("result");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("english");
        QTest::newRow("architecture finding passes through")
            << fail(Code::helperIncompatible, "desktopTun.helperArchitectureMismatch")
            << "desktopTun.helperArchitectureMismatch"
            << "This build doesn't include both Intel and Apple silicon. Reinstall QEL from the official universal installer.";
        // Same code as the row above, but this message is not a translation key, so the general
        // key for the code replaces it and the raw text does not reach the user.
        QTest::newRow("incompatible with another message")
            << fail(Code::helperIncompatible, "TUN 提权组件与当前系统架构不兼容") << "desktopTun.helperIncompatible"
            << "The connection component couldn't be verified. Reinstall QEL from the official installer.";
        QTest::newRow("install location from the launch")
            << fail(Code::helperLaunchFailed, "desktopTun.installRequired") << "desktopTun.installRequired"
            << "Move QEL to the Applications folder, open it from there, then connect again.";
        QTest::newRow("unreadable") << fail(Code::helperIncompatible, "desktopTun.helperUnreadable")
                                    << "desktopTun.helperUnreadable"
                                    << "The connection component can't be read. Reinstall QEL from the official installer.";
        // The "x" shows that the key comes from the code when the message is of no use.
        QTest::newRow("port occupied") << fail(Code::portOccupied, "x") << "desktopTun.portOccupied"
                                       << "Port 18020 is in use by another app. Quit that app, then try again.";
        QTest::newRow("timeout") << fail(Code::helperTimeout, "x") << "desktopTun.helperTimeout"
                                 << "The connection service took too long to start. Try again; if it keeps failing, send app.log to support.";
        // A ready result has no failure to name, so asking for its error text ends at the general
        // fallback.
        QTest::newRow("no code") << kDesktopTunReady << "desktopTun.unknown"
                                 << "Couldn't connect. Try again; if it keeps failing, send app.log to support.";
    }

    void userText()
    {
        QFETCH(DesktopTunOperationResult, result);
        QFETCH(QString, key);
        QFETCH(QString, english);
        QCOMPARE(desktopTunUserError(result), key);
        QCOMPARE(desktopTunMessage(translations(AppLocale::en), result), english);
    }

    void transportFollowsConnectedAndDisconnected()
    {
        auto log = captureLogs();
        std::function<void(std::optional<DesktopTunConnectionStatus>)> emitStatus;
        int resets = 0;
        // Notes the flag as it stands during each reset. This proves that the switch is made
        // before the reset, so connections opened afterwards take the new route.
        QList<bool> flagAtReset;
        // The bindings must be in place before the provider is read, as that read is what
        // subscribes to the status.
        setDesktopTunTransportBindings(
            {[&](ProviderContainer&, std::function<void(std::optional<DesktopTunConnectionStatus>)> cb) {
                 // The callback is kept so that the test can send status changes by hand, one at a
                 // time and synchronously.
                 emitStatus = cb;
                 emitStatus(std::nullopt);  // loading: delivered at once, ignored
                 return Subscription([&] { emitStatus = nullptr; });
             },
             [&](ProviderContainer&) {
                 ++resets;
                 flagAtReset << desktopHttpViaLocalProxy();
             }});
        // Declared after emitStatus and so destroyed before it, since the function handed to
        // Subscription still writes to that variable.
        ProviderContainer container;
        container.read(desktopHttpTransportSyncProvider);
        QVERIFY(emitStatus);
        QCOMPARE(resets, 0);

        using St = DesktopTunConnectionStatus;
        emitStatus(St::connecting);
        QCOMPARE(resets, 0);
        // The repeated connected must not reset the client again: the count stays at 1.
        emitStatus(St::connected);
        emitStatus(St::connected);
        QCOMPARE(resets, 1);
        QVERIFY(desktopHttpViaLocalProxy());
        // Disconnecting is only a step on the way and causes no reset; the second one comes with
        // disconnected.
        emitStatus(St::disconnecting);
        QCOMPARE(resets, 1);
        emitStatus(St::disconnected);
        QCOMPARE(resets, 2);
        QCOMPARE(flagAtReset, (QList<bool>{true, false}));
        QVERIFY(log->has("[DesktopTun] business HTTP transport: 127.0.0.1:13334"));
        QVERIFY(log->has("[DesktopTun] business HTTP transport: direct"));
        // The bindings refer to locals of this function and are set globally, so they are cleared
        // before those locals go away.
        setDesktopTunTransportBindings({});
    }
};

// No test here needs a window, so the program runs without a display. The moc include below is
// needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(DesktopTunServiceTest)
#include "tst_desktop_tun_service.moc"
