// The platform adapter's plain rules with recorded command outputs: quoting,
// the administrator prompt, netstat/ps/tasklist parsing, route tables, the
// Linux /proc readers, executable checks, the token file and the log tail.

#include "core/vpn/desktop/desktop_tun_platform_adapter.h"
#include "core/vpn/desktop/desktop_tun_route_guard.h"
#include "core/vpn/desktop/linux_tun_platform.h"
#include "core/vpn/desktop/macos_tun_port_owner.h"
#include "core/vpn/desktop/windows_tun_port_owner.h"
#include "tun/tun_test_support.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace qel;
using namespace qel::test;
using Owner = DesktopTunPortOwner;
using LS = DesktopTunHelperLaunchStatus;
using IS = DesktopTunHelperInspectionStatus;

// Checks the parsers, command builders and launch steps for macOS, Windows and Linux on one
// machine by feeding them recorded text. Where a command would run, RecordedCommands supplies a
// runner that returns prepared results and keeps the command lines and time limits for later
// comparison. drive runs the coroutines to their end with a fake clock, so retry delays can be
// measured without waiting for them. Rules about file modes and links are tested on real temporary
// files. The metatype declarations let these types be columns in the data tables.
Q_DECLARE_METATYPE(qel::DesktopTunPortOwner)
Q_DECLARE_METATYPE(qel::DesktopTunProcessResult)
Q_DECLARE_METATYPE(qel::DesktopTunHelperLaunchResult)
Q_DECLARE_METATYPE(std::optional<QList<qint64>>)
Q_DECLARE_METATYPE(std::optional<QList<quint64>>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(qel::DesktopTunHelperInspection)

namespace {

// Aborts the whole run when a fixture cannot be opened, since an empty text would be valid input
// for some parsers and could hide the mistake.
QString fixture(const QString& name)
{
    QFile f(QStringLiteral(QEL_TUN_FIXTURES "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return QString::fromUtf8(f.readAll());
}

// Result of a command that ended by itself. The last field is false for readable output; the
// "reply unreadable" row sets it to true and expects a failure despite exit code 0.
DesktopTunProcessResult exited(int code, QString out = {}, QString err = {})
{
    return {DesktopTunProcessCompletion::exited, code, std::move(out), std::move(err), false};
}

// Stands in for the system commands of another platform: answers by
// executable name and records every command line.
struct RecordedCommands {
    QMap<QString, QList<DesktopTunProcessResult>> answers;  // consumed in order; the last repeats
    // Each command line is joined with single blanks, so an argument that contains blanks cannot
    // be told from several arguments.
    QStringList calls;
    // Time limits in milliseconds, in the same order as calls.
    QList<qint64> limits;

    DesktopTunProcessRunner runner()
    {
        // The coroutine reaches this through the lambda object, so both the returned runner and
        // this struct must live until the task ends. The parameters are taken by value and stay
        // valid across suspension.
        return [this](QString exe, QStringList args, qint64 limit) -> QCoro::Task<DesktopTunProcessResult> {
            calls << (QStringList{exe} + args).join(' ');
            limits << limit;
            // operator[] adds an empty list for an unknown name, which the check below turns into
            // an error. The call is already recorded by then.
            auto& list = answers[exe];
            if (list.isEmpty())
                throw QelError("no such command: " + exe);
            // Takes answers off the list until one is left. With two tasklist answers the first
            // call gets the first, and the second and later calls get the second.
            co_return list.size() > 1 ? list.takeFirst() : list.first();
        };
    }
};

// Smallest buffer that passes as a Windows executable for the given machine. The four bytes at 60
// give the offset of the PE header, here 0x80, and the machine number follows the signature at
// 0x84, low byte first: 0x8664 is stored as 64 86.
QByteArray peBytes(quint16 machine)
{
    QByteArray b(256, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    b[60] = char(0x80);
    // The length is given because the signature contains zero bytes, at which a plain C string
    // would end.
    b.replace(0x80, 4, QByteArray("PE\0\0", 4));
    b[0x84] = char(machine & 0xFF);
    b[0x85] = char(machine >> 8);
    return b;
}

}  // namespace

// Qt Test calls a slot ending in _data first to fill the table, then runs the slot without that
// ending once for each row.
class PlatformAdapterTest : public QObject {
    Q_OBJECT

private slots:
    void paths_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("token path, trailing slashes") << "join" << "/Users/a/Support//" << "/Users/a/Support/tunnel-auth-token";
        // The input is C:\Data followed by two more backslashes; those go, the inner one stays,
        // and the file name is still added with a forward slash.
        QTest::newRow("token path, trailing backslashes") << "join" << "C:\\Data\\\\" << "C:\\Data/tunnel-auth-token";
        QTest::newRow("token path, mixed") << "join" << "/w/\\/" << "/w/tunnel-auth-token";
        QTest::newRow("shell quote, plain") << "shell" << "/Applications/QEL.app" << "'/Applications/QEL.app'";
        // A single quote cannot be escaped inside single quotes, so the string is closed, the
        // quote is added in double quotes, and the string is opened again.
        QTest::newRow("shell quote, single quote") << "shell" << "/Users/o'brien/x" << "'/Users/o'\"'\"'brien/x'";
        // Backslashes and double quotes both get a backslash in front, and the result includes the
        // enclosing quotes.
        QTest::newRow("applescript, quote and backslash") << "apple" << "say \"hi\" \\ ok" << "\"say \\\"hi\\\" \\\\ ok\"";
    }

    void paths()
    {
        QFETCH(QString, kind);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        const QString got = kind == "join" ? joinDesktopTunPath(input) : kind == "shell" ? shellQuote(input) : appleScriptString(input);
        QCOMPARE(got, expected);
    }

    void installPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("installed");
        QTest::newRow("applications") << "/Applications/QEL.app/Contents/MacOS" << true;
        // Backslashes count as slashes for this rule.
        QTest::newRow("backslashes") << "\\Applications\\QEL.app\\Contents\\MacOS" << true;
        QTest::newRow("disk image") << "/Volumes/QEL/QEL.app/Contents/MacOS" << false;
        QTest::newRow("downloads") << "/Users/a/Downloads/QEL.app/Contents/MacOS" << false;
        // Being under /Applications is not enough; the path has to lie in an app bundle.
        QTest::newRow("applications without bundle") << "/Applications/bin" << false;
    }

    void installPath()
    {
        QFETCH(QString, path);
        QFETCH(bool, installed);
        QCOMPARE(isMacosApplicationInstallPath(path), installed);
    }

    void macosLaunchCommandSurvivesQuotes()
    {
        // The directory ends in a slash, which stays in the cd and -D arguments, while the token
        // path is joined without a double slash. The quote in the user name has to be escaped in
        // every place.
        const QString command = buildMacosHelperLaunchCommand("/Applications/QEL.app/Contents/MacOS/QelCli", "/Users/o'b/Support/");
        QCOMPARE(command,
                 QString("cd '/Users/o'\"'\"'b/Support/' && /bin/chmod +x '/Applications/QEL.app/Contents/MacOS/QelCli' && "
                         "'/Applications/QEL.app/Contents/MacOS/QelCli' -D '/Users/o'\"'\"'b/Support/' tunnel install "
                         "--auth-token-file '/Users/o'\"'\"'b/Support/tunnel-auth-token'"));
        // The shell command becomes an AppleScript string, so its quotes and backslashes are
        // escaped a second time, after the shell quoting.
        QCOMPARE(buildMacosAdministratorScript("a \"b\" \\c"),
                 QString("do shell script \"a \\\"b\\\" \\\\c\" with administrator privileges"));
    }

    void macosLaunch_data()
    {
        QTest::addColumn<DesktopTunProcessResult>("osascript");
        QTest::addColumn<DesktopTunHelperLaunchResult>("expected");
        QTest::newRow("approved") << exited(0) << DesktopTunHelperLaunchResult{LS::started, std::nullopt, std::nullopt};
        // Exit code 1 alone would be a failure; the -128 in the error text makes it a
        // cancellation, and the exit code is not passed on.
        QTest::newRow("cancel button (-128)")
            << exited(1, {}, "execution error: User canceled. (-128)")
            << DesktopTunHelperLaunchResult{LS::cancelled, QString("未完成管理员授权，无法开启 TUN 模式"), std::nullopt};
        // The wording is also found in standard output, and with other capitals.
        QTest::newRow("user canceled in output")
            << exited(1, "User Canceled")
            << DesktopTunHelperLaunchResult{LS::cancelled, QString("未完成管理员授权，无法开启 TUN 模式"), std::nullopt};
        // A real failure keeps its exit code, while the user sees a general message instead of the
        // command's own text.
        QTest::newRow("command failed")
            << exited(2, {}, "QelCli: cannot listen")
            << DesktopTunHelperLaunchResult{LS::failed, QString("macOS TUN 提权服务启动失败，请重试"), 2};
        // A timed out command has no exit code, so none appears in the result.
        QTest::newRow("prompt left open")
            << DesktopTunProcessResult{DesktopTunProcessCompletion::timedOut, std::nullopt, {}, {}, false}
            << DesktopTunHelperLaunchResult{LS::failed, QString("管理员授权等待超时，请重试"), std::nullopt};
        QTest::newRow("reply unreadable")
            << DesktopTunProcessResult{DesktopTunProcessCompletion::exited, 0, {}, {}, true}
            << DesktopTunHelperLaunchResult{LS::failed, QString("无法读取连接服务启动结果，请重试"), std::nullopt};
    }

    void macosLaunch()
    {
        QFETCH(DesktopTunProcessResult, osascript);
        QFETCH(DesktopTunHelperLaunchResult, expected);
        QTemporaryDir exeDir, work;
        // An empty file will do, as the launch results expected here do not depend on the helper's
        // format.
        QFile helper(exeDir.path() + "/QelCli");
        QVERIFY(helper.open(QIODevice::WriteOnly));
        helper.close();

        RecordedCommands commands;
        commands.answers["/bin/chmod"] = {exited(0)};
        commands.answers["/usr/bin/osascript"] = {osascript};
        DesktopTunPlatformAdapter adapter(work.path() + "/support", DesktopTunPlatform::macos);
        adapter.executableDirectory = exeDir.path();
        // The temporary directory is not under /Applications, so the real rule would refuse it.
        adapter.installPathRule = [](const QString&) { return true; };
        adapter.runProcess = commands.runner();

        ScopedFakeClock clock;
        const auto result = drive(adapter.launchHelper(), *clock);
        QVERIFY(result);
        QCOMPARE(*result, expected);
        const QString support = work.path() + "/support";
        // The token file is limited to its owner before the prompt appears, because the command
        // behind the prompt already reads it.
        QCOMPARE(commands.calls.first(), "/bin/chmod 600 " + support + "/tunnel-auth-token");
        // Built with the same two functions that macosLaunchCommandSurvivesQuotes checks against
        // literal text, so only the order and the arguments are tested here.
        QCOMPARE(commands.calls.last(),
                 "/usr/bin/osascript -e " +
                     buildMacosAdministratorScript(buildMacosHelperLaunchCommand(helper.fileName(), support)));
        // Two minutes, since a person has to answer the prompt.
        QCOMPARE(commands.limits.last(), 120'000);
    }

    void macosOutsideApplications_refusedBeforeAnyPrompt()
    {
        QTemporaryDir work;
        // No answers are prepared, so a command that did run would throw as well as appear in
        // calls.
        RecordedCommands commands;
        DesktopTunPlatformAdapter adapter(work.path(), DesktopTunPlatform::macos);
        adapter.executableDirectory = "/Volumes/QEL/QEL.app/Contents/MacOS";
        adapter.runProcess = commands.runner();
        ScopedFakeClock clock;
        const auto inspection = drive(adapter.inspectHelper(), *clock);
        QCOMPARE(*inspection, (DesktopTunHelperInspection{IS::incompatible, QString("desktopTun.installRequired")}));
        QVERIFY(commands.calls.isEmpty());
    }

    void macosNetstat_data()
    {
        QTest::addColumn<QString>("text");
        // An empty optional means that the output could not be understood; an empty list means
        // that it was understood and shows no listener.
        QTest::addColumn<std::optional<QList<qint64>>>("pids");
        using P = std::optional<QList<qint64>>;
        const QString header = "Proto Recv-Q Send-Q  Local Address          Foreign Address        (state)      rhiwat  shiwat    pid   epid\n";
        // Counted from zero by blanks, field 8 of a line such as "tcp4 0 0 local foreign LISTEN 1
        // 1 4242 0" is the pid.
        QTest::newRow("pid column at 8") << fixture("macos_netstat_pid_column.txt") << P(QList<qint64>{4242});
        QTest::newRow("name:pid fields") << fixture("macos_netstat_process_fields.txt") << P(QList<qint64>{4242});
        QTest::newRow("two listeners, two pids") << fixture("macos_netstat_two_listeners.txt") << P(QList<qint64>{4242, 4243});
        // The IPv4 and IPv6 sockets belong to one process, so its pid is listed once.
        QTest::newRow("two listeners, one pid")
            << header + "tcp4 0 0 127.0.0.1.18020 *.* LISTEN 1 1 4242 0\ntcp6 0 0 ::1.18020 *.* LISTEN 1 1 4242 0\n"
            << P(QList<qint64>{4242});
        // A line for the wanted port that is too short makes the whole answer unusable; it is not
        // skipped as if nobody were listening.
        QTest::newRow("port's line with 5 fields") << header + "tcp4 0 0 127.0.0.1.18020 *.*\n" << P();
        // The replacement character marks bytes that failed to decode, so the digits around it
        // cannot be relied on.
        QTest::newRow("replacement character") << header + "tcp4 0 0 127.0.0.1.18020 *.* LISTEN 1 1 42\uFFFD2 0\n" << P();
        QTest::newRow("pid column not a number") << header + "tcp4 0 0 127.0.0.1.18020 *.* LISTEN 1 1 - 0\n" << P();
        // With no header to locate a pid column and no name:pid field, the last number must not be
        // taken for a pid.
        QTest::newRow("no process field") << "tcp4 0 0 127.0.0.1.18020 *.* LISTEN 1 1\n" << P();
        QTest::newRow("no listener") << header << P(QList<qint64>{});
    }

    void macosNetstat()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QList<qint64>>, pids);
        QCOMPARE(parseMacosNetstatListenerPids(text, 18020), pids);
    }

    void macosOwner_data()
    {
        QTest::addColumn<QString>("netstat");
        QTest::addColumn<DesktopTunProcessResult>("ps");
        QTest::addColumn<Owner>("owner");
        // Number of commands expected: 2 when ps is asked about the pid, 1 when netstat already
        // leaves the owner open.
        QTest::addColumn<int>("commands");
        const QString one = fixture("macos_netstat_pid_column.txt");
        // Only the last part of the path is compared with the helper's name.
        QTest::newRow("full path") << one << exited(0, "/Library/PrivilegedHelperTools/QelCli\n") << Owner::helper << 2;
        QTest::newRow("bare name") << one << exited(0, "QelCli") << Owner::helper << 2;
        // The name has to match in full; a common beginning is not enough.
        QTest::newRow("similar name") << one << exited(0, "/usr/local/bin/QelCli2\n") << Owner::other << 2;
        QTest::newRow("empty ps answer") << one << exited(0, "\n") << Owner::unknown << 2;
        QTest::newRow("ps failed") << one << exited(1) << Owner::unknown << 2;
        // One pid should give one line, so two lines are unclear even though the first one names
        // the helper.
        QTest::newRow("ps two lines") << one << exited(0, "QelCli\nother") << Owner::unknown << 2;
        // Two different pids share the port, so ps is not run at all, although its prepared answer
        // would name the helper.
        QTest::newRow("ambiguous listeners") << fixture("macos_netstat_two_listeners.txt") << exited(0, "QelCli") << Owner::unknown << 1;
    }

    void macosOwner()
    {
        QFETCH(QString, netstat);
        QFETCH(DesktopTunProcessResult, ps);
        QFETCH(Owner, owner);
        QFETCH(int, commands);
        RecordedCommands recorded;
        recorded.answers["/usr/sbin/netstat"] = {exited(0, netstat)};
        recorded.answers["/bin/ps"] = {ps};
        ScopedFakeClock clock;
        QCOMPARE(*drive(probeMacosTunPortOwner(18020, recorded.runner()), *clock), owner);
        QCOMPARE(recorded.calls.size(), commands);
        QCOMPARE(recorded.calls.first(), QString("/usr/sbin/netstat -anv -p tcp"));
        if (commands == 2)
            QCOMPARE(recorded.calls.last(), QString("/bin/ps -p 4242 -o comm="));
        // Each command gets two seconds of its own; the limit is not shared between them.
        QCOMPARE(recorded.limits, QList<qint64>(commands, 2000));
    }

    void routes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("conflicts");
        // The half-range route 128.0/1 is reported although its interface is en0.
        QTest::newRow("macOS table") << "mac" << fixture("macos_route_table.txt")
                                     << QStringList{"default via 10.8.0.1 on utun3", "128.0/1 via 10.8.0.1 on en0"};
        // An ordinary default route through the network card is no conflict; the next row has a
        // tunnel interface and is one.
        QTest::newRow("default on en0") << "mac" << "default 192.168.1.1 UGScg en0" << QStringList{};
        QTest::newRow("0.0.0.0 on tun") << "mac" << "0.0.0.0 10.0.0.1 UGS tun0" << QStringList{"0.0.0.0 via 10.0.0.1 on tun0"};
        // The interface is missing, so the line is passed over without an error.
        QTest::newRow("short line") << "mac" << "default 10.8.0.1 UGS" << QStringList{};
        QTest::newRow("linux /proc/net/route") << "linux" << fixture("linux_proc_route.txt")
                                               << QStringList{"default via 10.8.0.1 on tun0", "128.0.0.0/1 via 10.8.0.1 on tun0"};
    }

    void routes()
    {
        QFETCH(QString, kind);
        QFETCH(QString, table);
        QFETCH(QStringList, conflicts);
        const auto found = kind == "mac" ? findMacosRouteConflicts(table) : findLinuxRouteConflicts(table);
        QStringList printed;
        for (const auto& c : found)
            printed << c.toString();
        QCOMPARE(printed, conflicts);
    }

    void windowsListeners_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("pids");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("retryable");
        // Both lines carry pid 5123, which is listed once and so is not ambiguous.
        QTest::newRow("one listener on two addresses") << fixture("windows_netstat.txt") << QList<qint64>{5123} << "ready" << false;
        // The line for port 135 is ignored. A missing listener may still appear, so this reason
        // can be retried.
        QTest::newRow("none") << "  TCP    0.0.0.0:135   0.0.0.0:0   LISTENING   1040" << QList<qint64>{} << "listener_missing" << true;
        // Both pids are returned with the reason, and the lines end in CR LF as on Windows. Asking
        // again is not expected to settle it.
        QTest::newRow("two pids") << "TCP 127.0.0.1:18020 0.0.0.0:0 LISTENING 1\r\nTCP [::1]:18020 [::]:0 LISTENING 2"
                                  << QList<qint64>{1, 2} << "ambiguous_listener" << false;
        // A listener line has exactly five fields; a sixth makes it malformed, and its pid is
        // dropped.
        QTest::newRow("six fields") << "TCP 127.0.0.1:18020 0.0.0.0:0 LISTENING 1 x" << QList<qint64>{} << "malformed_listener" << false;
        // Any state that is not known for the port is an error of its own, not a missing listener.
        QTest::newRow("odd state") << "TCP 127.0.0.1:18020 0.0.0.0:0 BOUND 1" << QList<qint64>{} << "unknown_listener_state" << false;
        // Zero is a number but not accepted as the pid of a listener.
        QTest::newRow("pid zero") << "TCP 127.0.0.1:18020 0.0.0.0:0 LISTENING 0" << QList<qint64>{} << "invalid_listener_pid" << false;
    }

    void windowsListeners()
    {
        QFETCH(QString, text);
        QFETCH(QList<qint64>, pids);
        QFETCH(QString, reason);
        QFETCH(bool, retryable);
        QCOMPARE(parseWindowsListenerPids(text, 18020), (WindowsListenerResult{pids, reason, retryable}));
    }

    void windowsTask_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Owner>("owner");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("retryable");
        QTest::newRow("helper, with BOM") << fixture("windows_tasklist_helper.txt") << Owner::helper << "verified" << false;
        // The image name is compared without regard to case.
        QTest::newRow("helper, no BOM") << "\"qelcli.EXE\",\"5123\",\"Services\",\"0\",\"1 K\"" << Owner::helper << "verified" << false;
        // The notice is no CSV record; it means the process ended after netstat saw it, so a retry
        // makes sense.
        QTest::newRow("no task notice") << fixture("windows_tasklist_none.txt") << Owner::unknown << "process_missing" << true;
        QTest::newRow("empty") << "  " << Owner::unknown << "process_missing" << true;
        QTest::newRow("two records") << "\"a\",\"1\",\"S\",\"0\",\"1 K\"\n\"b\",\"2\",\"S\",\"0\",\"1 K\"" << Owner::unknown
                                     << "multiple_process_records" << false;
        QTest::newRow("four fields") << "\"a\",\"5123\",\"S\",\"0\"" << Owner::unknown << "malformed_process_identity" << false;
        // The trailing comma adds a sixth, empty field, and exactly five are required.
        QTest::newRow("trailing comma") << "\"a\",\"5123\",\"S\",\"0\",\"1 K\"," << Owner::unknown << "malformed_process_identity" << false;
        // Two quotes inside a quoted field stand for one, so this is a well-formed record of a
        // program named x"y.exe.
        QTest::newRow("doubled quotes") << "\"x\"\"y.exe\",\"5123\",\"S\",\"0\",\"1 K\"" << Owner::other << "other_process" << false;
        QTest::newRow("pid not digits") << "\"a\",\"51x\",\"S\",\"0\",\"1 K\"" << Owner::unknown << "malformed_process_identity" << false;
        QTest::newRow("pid zero") << "\"a\",\"0\",\"S\",\"0\",\"1 K\"" << Owner::unknown << "invalid_process_pid" << false;
        // The record is for pid 77 although 5123 was asked for, so it says nothing about the
        // listener; the whole probe may be repeated.
        QTest::newRow("pid changed") << "\"a\",\"77\",\"S\",\"0\",\"1 K\"" << Owner::unknown << "process_pid_changed" << true;
        QTest::newRow("other program") << "\"chrome.exe\",\"5123\",\"S\",\"0\",\"1 K\"" << Owner::other << "other_process" << false;
    }

    void windowsTask()
    {
        QFETCH(QString, text);
        QFETCH(Owner, owner);
        QFETCH(QString, reason);
        QFETCH(bool, retryable);
        QCOMPARE(parseWindowsTaskIdentity(text, 5123), (WindowsTaskResult{owner, reason, retryable}));
    }

    void windowsProbe_retriesMissingProcessOnce()
    {
        RecordedCommands recorded;
        // A single answer repeats, so both attempts see the same listener and only the tasklist
        // reply changes.
        recorded.answers["netstat"] = {exited(0, fixture("windows_netstat.txt"))};
        recorded.answers["tasklist"] = {exited(0, fixture("windows_tasklist_none.txt")),
                                        exited(0, fixture("windows_tasklist_helper.txt"))};
        QStringList lines;
        ScopedFakeClock clock;
        const qint64 start = clock->elapsedMs();
        const auto owner = drive(probeWindowsTunPortOwner(18020, [&](const QString& l) { lines << l; }, recorded.runner()), *clock);
        QCOMPARE(*owner, Owner::helper);
        // One pause of 250 ms lies between the two attempts, measured on the fake clock.
        QCOMPARE(clock->elapsedMs() - start, 250);
        // The second attempt starts again with netstat instead of asking tasklist about the old
        // pid, because the listener may have changed in between.
        QCOMPARE(recorded.calls,
                 (QStringList{"netstat -ano -p tcp", "tasklist /FI PID eq 5123 /FO CSV /NH", "netstat -ano -p tcp",
                              "tasklist /FI PID eq 5123 /FO CSV /NH"}));
        QCOMPARE(recorded.limits, QList<qint64>(4, 5000));
        // The log lines carry the attempt number and the reason, which is how the two identity
        // checks can be told apart.
        QVERIFY(lines.contains("stage=listener attempt=1 reason=ready pids=5123"));
        QVERIFY(lines.contains("stage=identity attempt=1 pid=5123 reason=process_missing"));
        QVERIFY(lines.contains("stage=identity attempt=2 pid=5123 reason=verified"));
    }

    void windowsLaunchReply_data()
    {
        QTest::addColumn<QVariant>("reply");
        QTest::addColumn<DesktopTunHelperLaunchResult>("result");
        const QString invalid = "Windows TUN 提权组件返回数据无效";
        QTest::newRow("already running") << QVariant(QVariantMap{{"status", "alreadyRunning"}})
                                         << DesktopTunHelperLaunchResult{LS::alreadyRunning, std::nullopt, std::nullopt};
        // Message and error code are passed on unchanged when the reply has them.
        QTest::newRow("cancelled with code") << QVariant(QVariantMap{{"status", "cancelled"}, {"message", "no"}, {"errorCode", 1223}})
                                             << DesktopTunHelperLaunchResult{LS::cancelled, QString("no"), 1223};
        // The word is a possible status, but the reply must be a map, so a bare string is a
        // failure.
        QTest::newRow("plain text") << QVariant(QString("started")) << DesktopTunHelperLaunchResult{LS::failed, invalid, std::nullopt};
        // An unknown status ends as a failure with the same message, never as a started helper.
        QTest::newRow("unknown status") << QVariant(QVariantMap{{"status", "maybe"}})
                                        << DesktopTunHelperLaunchResult{LS::failed, invalid, std::nullopt};
    }

    void windowsLaunchReply()
    {
        QFETCH(QVariant, reply);
        QFETCH(DesktopTunHelperLaunchResult, result);
        QCOMPARE(parseWindowsHelperLaunchResult(reply), result);
    }

    void executables()
    {
        QVERIFY(isWindowsX64Pe(peBytes(0x8664)));
        QVERIFY(!isWindowsX64Pe(peBytes(0x014C)));
        // One byte short of the 64-byte header, which cuts the field at 60 that holds the PE
        // offset.
        QVERIFY(!isWindowsX64Pe(peBytes(0x8664).left(63)));
        QByteArray farHeader = peBytes(0x8664);
        // Moves the PE header to 254, so the signature would need bytes 254 to 257 of a 256-byte
        // buffer.
        farHeader[60] = char(0xFE);
        QVERIFY(!isWindowsX64Pe(farHeader));

        // The test program itself serves as an ELF file that is sure to fit the host.
        QFile self(QCoreApplication::applicationFilePath());
        QVERIFY(self.open(QIODevice::ReadOnly));
        // 64 bytes are the full header of a 64-bit ELF file.
        const QByteArray head = self.read(64);
        QCOMPARE(inspectElfHelper(head), ElfHelperStatus::ready);
        // The second argument replaces the expected machine, so the same header becomes one for a
        // foreign architecture.
        QCOMPARE(inspectElfHelper(head, quint16(hostElfMachine() + 1)), ElfHelperStatus::wrongArchitecture);
        QCOMPARE(inspectElfHelper("#!/bin/sh\necho QelCli\n"), ElfHelperStatus::invalidFormat);
    }

    void linuxListeners_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QList<quint64>>>("inodes");
        using I = std::optional<QList<quint64>>;
        // Connections on the same local port have another state and must not be counted, since
        // only the listening socket leads to the owner.
        QTest::newRow("tcp: listener, not the connection") << fixture("linux_proc_tcp.txt") << I(QList<quint64>{91234});
        QTest::newRow("tcp6") << fixture("linux_proc_tcp6.txt") << I(QList<quint64>{91235});
        // 4664 is 18020 in hexadecimal and 0A is the listening state, so this is the wanted line
        // without its inode; the result is "not readable" rather than "no listener".
        QTest::newRow("truncated line") << "   0: 0100007F:4664 00000000:0000 0A" << I();
        QTest::newRow("header only") << "  sl  local_address rem_address   st" << I(QList<quint64>{});
    }

    void linuxListeners()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QList<quint64>>, inodes);
        QCOMPARE(parseLinuxListenerInodes(text, 18020), inodes);
    }

    void linuxInstallCommand()
    {
        // For root the helper is the executable itself. -D keeps the path as given, while the
        // token path loses the double slash.
        QCOMPARE(linuxHelperInstallCommand("/opt/qel/QelCli", "/home/a/.local/share/QEL/", true),
                 (DesktopTunCommand{"/opt/qel/QelCli",
                                    {"-D", "/home/a/.local/share/QEL/", "tunnel", "install", "--auth-token-file",
                                     "/home/a/.local/share/QEL/tunnel-auth-token"}}));
        // Without root the same helper becomes the first argument of pkexec, which asks for the
        // password.
        const auto viaPrompt = linuxHelperInstallCommand("/opt/qel/QelCli", "/w", false);
        QCOMPARE(viaPrompt.executable, QString("/usr/bin/pkexec"));
        QCOMPARE(viaPrompt.arguments.first(), QString("/opt/qel/QelCli"));
    }

    void linuxLaunch_data()
    {
        QTest::addColumn<bool>("root");
        QTest::addColumn<DesktopTunProcessResult>("run");
        QTest::addColumn<DesktopTunHelperLaunchResult>("expected");
        QTest::newRow("pkexec approved") << false << exited(0, "QelCli service listening on 127.0.0.1:18020\n")
                                         << DesktopTunHelperLaunchResult{LS::started, std::nullopt, std::nullopt};
        // The exit code is 0 in both cases; the text in standard output tells a running service
        // from a new one.
        QTest::newRow("already running") << true << exited(0, "QelCli service already running (pid 9)\n")
                                         << DesktopTunHelperLaunchResult{LS::alreadyRunning, std::nullopt, std::nullopt};
        // pkexec itself returns 126 when the user closes its dialog.
        QTest::newRow("pkexec dismissed") << false << exited(126)
                                          << DesktopTunHelperLaunchResult{LS::cancelled, QString("未完成管理员授权，无法开启 TUN 模式"), 126};
        // As root no pkexec is involved, so 126 comes from the helper and cannot mean a dismissed
        // prompt.
        QTest::newRow("126 as root is a failure") << true << exited(126)
                                                  << DesktopTunHelperLaunchResult{LS::failed, QString("Linux TUN 提权服务启动失败，请重试"), 126};
        QTest::newRow("prompt left open")
            << false << DesktopTunProcessResult{DesktopTunProcessCompletion::timedOut, std::nullopt, {}, {}, false}
            << DesktopTunHelperLaunchResult{LS::failed, QString("管理员授权等待超时，请重试"), std::nullopt};
    }

    void linuxLaunch()
    {
        QFETCH(bool, root);
        QFETCH(DesktopTunProcessResult, run);
        QFETCH(DesktopTunHelperLaunchResult, expected);
        QTemporaryDir exeDir, work;
        QFile helper(exeDir.path() + "/QelCli");
        QVERIFY(helper.open(QIODevice::WriteOnly));
        helper.close();
        RecordedCommands recorded;
        recorded.answers["/usr/bin/pkexec"] = {run};
        // Both ways get the same answer, so a wrong choice shows up in the recorded command line
        // below.
        recorded.answers[helper.fileName()] = {run};
        DesktopTunPlatformAdapter adapter(work.path(), DesktopTunPlatform::linuxDesktop);
        adapter.executableDirectory = exeDir.path();
        // Set by hand so that both ways are tested whoever runs the tests.
        adapter.runningAsRoot = root;
        adapter.runProcess = recorded.runner();
        ScopedFakeClock clock;
        QCOMPARE(*drive(adapter.launchHelper(), *clock), expected);
        QCOMPARE(recorded.calls.size(), 1);
        QVERIFY(recorded.calls.first().startsWith(root ? helper.fileName() + " -D " : "/usr/bin/pkexec " + helper.fileName()));
        QCOMPARE(recorded.limits.first(), 120'000);
    }

    void linuxInspection_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<DesktopTunHelperInspection>("expected");
        QFile self(QCoreApplication::applicationFilePath());
        self.open(QIODevice::ReadOnly);
        // The first 4096 bytes of the test program hold a valid header for this host; the copy is
        // only inspected, not run.
        QTest::newRow("host executable") << self.read(4096) << DesktopTunHelperInspection{IS::ready, std::nullopt};
        QTest::newRow("script") << QByteArray("#!/bin/sh\n") << DesktopTunHelperInspection{IS::incompatible, QString("desktopTun.helperInvalidFormat")};
    }

    void linuxInspection()
    {
        QFETCH(QByteArray, content);
        QFETCH(DesktopTunHelperInspection, expected);
        QTemporaryDir exeDir, work;
        QFile helper(exeDir.path() + "/QelCli");
        QVERIFY(helper.open(QIODevice::WriteOnly));
        helper.write(content);
        helper.close();
        DesktopTunPlatformAdapter adapter(work.path() + "/support", DesktopTunPlatform::linuxDesktop);
        adapter.executableDirectory = exeDir.path();
        adapter.currentDirectory = exeDir.path();
        ScopedFakeClock clock;
        QCOMPARE(*drive(adapter.inspectHelper(), *clock), expected);
        // Release rules: a helper the user can replace is never run as root.
        adapter.releaseRules = true;
        // The file belongs to the user running the test. For root that owner is acceptable, so the
        // check applies to other users only.
        if (::geteuid() != 0)
            QCOMPARE(drive(adapter.inspectHelper(), *clock)->status, IS::incompatible);
        // The expected reason is the same for the script row, so write access is judged before the
        // format.
        QFile::setPermissions(helper.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther);
        QCOMPARE(*drive(adapter.inspectHelper(), *clock),
                 (DesktopTunHelperInspection{IS::incompatible, QString("the helper is writable by other users")}));
    }

    void tokenFile()
    {
        QTemporaryDir work;
        // The trailing slash is deliberate: the token must still end up at the path built below
        // without one.
        const QString dir = work.path() + "/support/";
        DesktopTunPlatformAdapter adapter(dir, DesktopTunPlatform::linuxDesktop);
        ScopedFakeClock clock;
        const QString path = work.path() + "/support/tunnel-auth-token";

        // An empty optional means success; a failure returns the message for the user.
        QCOMPARE(*drive(adapter.ensureAuthToken(), *clock), std::optional<QString>());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray first = f.readAll().trimmed();
        f.close();
        // 32 random bytes are 256 bits, and at 6 bits for each character that takes 43 characters
        // without padding.
        QCOMPARE(first.size(), 43);
        QVERIFY(QRegularExpression("^[A-Za-z0-9_-]{43}$").match(QString::fromLatin1(first)).hasMatch());
        QCOMPARE(QByteArray::fromBase64(first, QByteArray::Base64UrlEncoding).size(), 32);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask drops the file type bits that st_mode also contains.
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QCOMPARE(::stat(QFile::encodeName(work.path() + "/support").constData(), &st), 0);
        // The adapter made this directory itself, and only its owner may enter it.
        QCOMPARE(int(st.st_mode & 0777), 0700);

        // Kept across runs; only its mode is set again.
        ::chmod(QFile::encodeName(path).constData(), 0644);
        QCOMPARE(*drive(adapter.ensureAuthToken(), *clock), std::optional<QString>());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A running service knows the old token, so a valid one must not be replaced when its mode
        // is repaired.
        QCOMPARE(f.readAll().trimmed(), first);
        f.close();
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);

        // A short token is replaced.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 20 characters, all of them allowed ones, so only the length can be the reason for the
        // replacement.
        f.write("abcdefghijklmnopqrst");
        f.close();
        QCOMPARE(*drive(adapter.ensureAuthToken(), *clock), std::optional<QString>());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray fresh = f.readAll().trimmed();
        QCOMPARE(fresh.size(), 43);
        QVERIFY(fresh != first);

        // A symbolic link in its place is refused, not followed.
        QFile::remove(path);
        // The target does not exist. Writing through the link would create it, which the last
        // check of this test would notice.
        QVERIFY(QFile::link(work.path() + "/elsewhere", path));
        auto log = captureLogs();
        QCOMPARE(*drive(adapter.ensureAuthToken(), *clock), std::optional<QString>("无法初始化 TUN 服务凭据，请重试"));
        QVERIFY(!QFile::exists(work.path() + "/elsewhere"));
    }

    void logTail_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<std::optional<QString>>("tail");
        // 9,994 letters and the six characters of the ending make exactly 10,000 bytes.
        QByteArray big(10'000 - 6, 'a');
        big += "\nlast\n";
        // The last 4096 bytes are 4090 letters and the ending; trimming then removes the final
        // line break.
        QTest::newRow("10,000 bytes: the last 4096, trimmed")
            << big << std::optional<QString>(QString(4096 - 6, 'a') + "\nlast");
        // Nothing is left after trimming, so the result is empty rather than an empty string.
        QTest::newRow("blanks only") << QByteArray("  \n\t \n") << std::optional<QString>();
        // A tail cut at a byte position may start inside a character, so bad bytes are replaced
        // and do not spoil the rest.
        QTest::newRow("bad bytes replaced") << QByteArray("x\xff y") << std::optional<QString>(QString("x\uFFFD y"));
    }

    void logTail()
    {
        QFETCH(QByteArray, content);
        QFETCH(std::optional<QString>, tail);
        QTemporaryDir temp;
        QFile log(temp.path() + "/qel-cli.log");
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write(content);
        log.close();
        DesktopTunPlatformAdapter adapter(temp.path(), DesktopTunPlatform::linuxDesktop);
        adapter.temporaryDirectory = temp.path();
        ScopedFakeClock clock;
        QCOMPARE(*drive(adapter.readHelperLogTail(), *clock), tail);
        // A directory that does not exist gives no tail and no error, so a missing log cannot hide
        // the failure being reported.
        adapter.temporaryDirectory = temp.path() + "/none";
        QCOMPARE(*drive(adapter.readHelperLogTail(), *clock), std::optional<QString>());
    }
};

QTEST_GUILESS_MAIN(PlatformAdapterTest)
#include "tst_platform_adapter.moc"
