// The client program against references measured side by side in one run
// (run it under a display with a tray host, holding the port locks of
// 18080, 13334 and 18020:
//   scripts/test_env.sh tests/support/tray_display.sh build/bench/bench_ui ...):
//   bench_ui [--runs 5] [--idle-seconds 10] [--cpu-seconds 60] [--cycles 500] [--window-only | --connect-only]
// Window figures, against a bare 400x740 Qt Quick window of the same Qt:
// - start-up hand-over: process start to the application tree on screen,
//   divided by the bare window's first frame plus the start-up's own fixed
//   waits (the step pauses, the splash's loop pass they end in and its
//   closing animation);
// - resident memory after idling on home, divided by the bare window's;
// - CPU of the client idling on home with its window shown, and of the bare
//   window over the same seconds.
// Connect figures (root: the client starts our tunnel helper):
// - connect/disconnect cycles through home's button, against the same
//   connect road driven without a window (bench_connect) in the same run:
//   median and 95th percentile from the press to Connected; resident memory
//   growth over the first 200 cycles and over the rest (of 500), where it
//   should have levelled off;
// - CPU of the client connected with its window shown (the orb moving), and
//   of a reference window animating a disc of the orb's size at the rate the
//   client draws (measured first), over the same seconds, with both frame
//   rates;
// - CPU of the client connected with its window closed into the tray, and of
//   the bare window over the same seconds.
// Each figure is printed with its goal and whether it is met.
// The client starts with a stored guest session against the local service
// (its own process on 127.0.0.1:18080), so it goes from the splash to home.
// Every figure is the median over the runs, and each is read between two
// checks that the process it describes still runs and stands where the
// figure says (the client's window on screen, or the client in the icon of
// a real tray host, connected): a client that quit reads as 0 % CPU, so a
// failed check ends the benchmark with an error instead of a figure. QEL_BENCH_CLIENT_LOG=FILE keeps
// what the client printed over the cycles (its log lines carry times), and
// for each window run what it printed up to the memory reading (FILE-<run>).
// For memory profiles: QEL_BENCH_CLIENT_WRAPPER="heaptrack -o FILE" starts
// the client under that command in the window and the connect runs (split at
// spaces; its figures then are the wrapper's, and the stop goes to the
// wrapper, which must pass it on to the client), and QEL_BENCH_SMAPS_DIR=DIR
// keeps both windows' /proc/<pid>/smaps at the moment their resident memory is read.
// Whatever the benchmark started (the local service, the client, the tunnel
// helper the client starts, bench_connect and its helper, the reference
// windows) ends with it, however it ends: Ctrl-C, SIGTERM, SIGHUP or a crash.

#include "support/client_liveness.h"
#include "support/client_process.h"
#include "support/guest_session.h"
#include "support/service_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace qel;
using test::ClientPlace;
using test::portListening;

namespace {

// What the start-up waits on purpose, which no faster code can take away,
// with a stored session. The steps pause 200 + 150 + 200 + 150 + 200 + 150 +
// 200 + 150 + 200 + 150 ms, then 200 + 300 ms for the account refresh. The
// splash meanwhile waits 350 ms once its pictures are ready, plays the intro
// (600 ms) and loop passes of 1200 ms, and notices the end of the start-up
// only at the end of a pass; then it plays the outro (1000 ms) before the
// application tree may show. So even with steps that take no time at all,
// the outro starts at the first pass end after the pauses.
constexpr double kStepPausesMs = 2250.0;
constexpr double kSplashStartMs = 350.0 + 600.0;
constexpr double kLoopPassMs = 1200.0;
constexpr double kOutroMs = 1000.0;
constexpr double firstPassEndAfter(double ms)
{
    double end = kSplashStartMs;
    while (end < ms)
        end += kLoopPassMs;
    return end;
}
constexpr double kFixedWaitsMs = firstPassEndAfter(kStepPausesMs) + kOutroMs;

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

QString ratio(double a, double b) { return b > 0 ? QString::number(a / b, 'f', 3) : QStringLiteral("n/a"); }

// How many of the figures printed so far met their goals, of how many.
int g_met = 0, g_figures = 0;

// "met" or "NOT MET", counted for the closing line.
const char* verdict(bool met)
{
    ++g_figures;
    g_met += met ? 1 : 0;
    return met ? "met" : "NOT MET";
}

// Resident set of a process in kB; 0 when it cannot be read.
double residentKb(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// The command QEL_BENCH_CLIENT_WRAPPER names (a profiler, say), split at
// spaces; the client starts under it in both the window and connect runs.
QStringList clientWrapper()
{
    return qEnvironmentVariable("QEL_BENCH_CLIENT_WRAPPER").split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// With QEL_BENCH_SMAPS_DIR set: the process's mappings as they stand, kept
// as DIR/<name>-<run>.smaps.
void keepSmaps(qint64 pid, const QString& name, int run)
{
    const QString dir = qEnvironmentVariable("QEL_BENCH_SMAPS_DIR");
    if (dir.isEmpty())
        return;
    QFile in(QStringLiteral("/proc/%1/smaps").arg(pid));
    QFile out(QStringLiteral("%1/%2-%3.smaps").arg(dir, name).arg(run));
    if (QDir().mkpath(dir) && in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
        out.write(in.readAll());
}

// With QEL_BENCH_CLIENT_LOG=FILE: what the client printed up to now (its
// start-up steps with their times among it), kept as FILE-<run>.
void keepClientLog(test::ClientProcess& client, int run)
{
    const QString log = qEnvironmentVariable("QEL_BENCH_CLIENT_LOG");
    if (log.isEmpty())
        return;
    QFile f(QStringLiteral("%1-%2").arg(log).arg(run));
    if (f.open(QIODevice::WriteOnly))
        f.write(client.output());
}

// User plus system CPU time of a process in seconds.
double cpuSeconds(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // Fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// Lets the event loop run for a while (the time is the point here).
void idle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QTest::qWait(int(std::min<qint64>(200, ms - t.elapsed())));
}

// CPU of each process over the same wall time, in % of one core.
std::vector<double> cpuPercentOver(const std::vector<qint64>& pids, int ms)
{
    std::vector<double> before;
    for (qint64 pid : pids)
        before.push_back(cpuSeconds(pid));
    QElapsedTimer t;
    t.start();
    idle(ms);
    const double wall = double(t.elapsed());
    std::vector<double> out;
    for (size_t i = 0; i < pids.size(); ++i)
        out.push_back((cpuSeconds(pids[i]) - before[i]) * 100'000.0 / wall);
    return out;
}

// Whether the figure about to be printed describes a live client standing
// where it should; says loudly why not.
bool live(test::ClientProcess& client, ClientPlace place, const char* figure)
{
    const QString why = test::clientNotLive(client, place);
    if (why.isEmpty())
        return true;
    std::fprintf(stderr, "FAILED: no figure for %s: %s\n%s\n", figure, qPrintable(why),
                 client.output().right(3000).constData());
    return false;
}

bool live(qint64 pid, const char* what, const char* figure)
{
    const QString why = test::processNotAlive(pid);
    if (why.isEmpty())
        return true;
    std::fprintf(stderr, "FAILED: no figure for %s: the %s is not running (%s)\n", figure, what, qPrintable(why));
    return false;
}

// The bare window, running until it goes.
class BareWindow {
public:
    ~BareWindow()
    {
        m_process.terminate();
        m_process.waitForFinished(10'000);
    }
    // Starts it; the time to its first frame in ms, -1 when none came.
    double start(const QString& program, const QStringList& args = {})
    {
        QElapsedTimer timer;
        timer.start();
        m_process.start(program, args);
        while (m_process.state() != QProcess::NotRunning && timer.elapsed() < 30'000) {
            if (m_process.canReadLine() && m_process.readLine().startsWith("frame"))
                return double(timer.nsecsElapsed()) / 1e6;
            m_process.waitForReadyRead(1);
        }
        return -1;
    }
    qint64 pid() const { return m_process.processId(); }
    // The frames it has presented so far; -1 when it does not say.
    double frames()
    {
        m_process.write("frames\n");
        QElapsedTimer t;
        t.start();
        while (m_process.state() == QProcess::Running && t.elapsed() < 10'000) {
            if (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                if (line.startsWith("frames "))
                    return line.mid(7).toDouble();
                continue;
            }
            m_process.waitForReadyRead(100);
        }
        return -1;
    }

private:
    QProcess m_process;
};

// The pages stand still, so a click lands where it is aimed.
bool settled(test::ClientProcess& client)
{
    return client.waitUntil([&] { return !client.get(QStringLiteral("routerView"), QStringLiteral("busy")).toBool(); },
                            10'000);
}

QString orbPhase(test::ClientProcess& client)
{
    return client.get(QStringLiteral("connectButton"), QStringLiteral("phase")).toString();
}

// Asks every millisecond or two until the condition holds; false after the limit.
bool pollUntil(test::ClientProcess& client, const std::function<bool()>& condition, int limitMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < limitMs) {
        if (!client.running())
            return false;
        if (condition())
            return true;
        ::usleep(1000);
    }
    return false;
}

// ---- window figures --------------------------------------------------------

struct WindowRun {
    double bareFrameMs = -1, bareKb = 0, bareCpu = 0;
    double handOverMs = -1, clientKb = 0, clientCpu = 0;
};

std::optional<WindowRun> runWindow(const QString& base, int idleMs, int cpuMs, int run)
{
    WindowRun out;
    BareWindow bare;
    out.bareFrameMs = bare.start(QStringLiteral(QEL_BARE_WINDOW));
    if (out.bareFrameMs < 0) {
        std::fprintf(stderr, "the bare window showed no frame\n");
        return std::nullopt;
    }
    idle(idleMs);
    out.bareKb = residentKb(bare.pid());
    keepSmaps(bare.pid(), QStringLiteral("bare"), run);
    if (!live(bare.pid(), "bare window", "the bare window's memory"))
        return std::nullopt;

    test::ClientProcess client;
    if (!test::storeGuestSession(client.supportDir(), base)) {
        std::fprintf(stderr, "no guest session from %s\n", qPrintable(base));
        return std::nullopt;
    }
    QElapsedTimer timer;
    timer.start();
    if (!client.start(QStringLiteral(QEL_CLIENT), {}, clientWrapper())) {
        std::fprintf(stderr, "the client did not start:\n%s\n", client.output().constData());
        return std::nullopt;
    }
    // The driver answers within a fraction of a millisecond; asking every
    // millisecond finds the application tree within about that of its showing.
    if (pollUntil(client, [&] { return client.visible(QStringLiteral("appEntry")); }, 60'000))
        out.handOverMs = double(timer.nsecsElapsed()) / 1e6;
    if (out.handOverMs < 0 || !client.waitFor(QStringLiteral("route_home"))) {
        std::fprintf(stderr, "the client never showed home:\n%s\n", client.output().constData());
        return std::nullopt;
    }
    if (!live(client, ClientPlace::windowShown, "the start-up hand-over"))
        return std::nullopt;
    idle(idleMs);
    out.clientKb = residentKb(client.pid());
    keepSmaps(client.pid(), QStringLiteral("client"), run);
    keepClientLog(client, run);
    if (!live(client, ClientPlace::windowShown, "the memory on home"))
        return std::nullopt;
    if (cpuMs > 0) {
        const std::vector<double> cpu = cpuPercentOver({client.pid(), bare.pid()}, cpuMs);
        out.clientCpu = cpu[0];
        out.bareCpu = cpu[1];
        if (!live(client, ClientPlace::windowShown, "the CPU on home") ||
            !live(bare.pid(), "bare window", "the CPU on home"))
            return std::nullopt;
    }
    return out;
}

int windowFigures(const QString& base, int runs, int idleMs, int cpuMs)
{
    std::vector<double> bareFrame, bareKb, bareCpu, handOver, clientKb, clientCpu;
    for (int i = 0; i < runs; ++i) {
        const auto r = runWindow(base, idleMs, cpuMs, i + 1);
        if (!r)
            return 1;
        bareFrame.push_back(r->bareFrameMs);
        bareKb.push_back(r->bareKb);
        bareCpu.push_back(r->bareCpu);
        handOver.push_back(r->handOverMs);
        clientKb.push_back(r->clientKb);
        clientCpu.push_back(r->clientCpu);
        std::printf("window run %d: bare first frame %.1f ms, %.0f kB, %.2f %% CPU; "
                    "client hand-over %.1f ms, %.0f kB, %.2f %% CPU\n",
                    i + 1, r->bareFrameMs, r->bareKb, r->bareCpu, r->handOverMs, r->clientKb, r->clientCpu);
        std::fflush(stdout);
    }
    const double least = median(bareFrame) + kFixedWaitsMs;
    const double startRatio = median(handOver) / least;
    std::printf("start-up hand-over: %.1f ms; least %.1f ms (bare first frame %.1f + fixed waits %.0f: step pauses "
                "%.0f, then the splash's pass end at %.0f and its outro %.0f); ratio %.3f: %s (goal <= 1.03)\n",
                median(handOver), least, median(bareFrame), kFixedWaitsMs, kStepPausesMs,
                firstPassEndAfter(kStepPausesMs), kOutroMs, startRatio, verdict(startRatio <= 1.03));
    const double memoryRatio = median(clientKb) / median(bareKb);
    std::printf("resident memory after %d s on home: %.0f kB; bare window %.0f kB; ratio %.2f: %s (goal <= 1.5)\n",
                idleMs / 1000, median(clientKb), median(bareKb), memoryRatio, verdict(memoryRatio <= 1.5));
    // Not one of the seven: an idle home should rest as the tray does.
    if (cpuMs > 0)
        std::printf("CPU on home, window shown, over %d s: %.2f %% of one core; bare window %.2f %%; ratio %s: %s "
                    "(goal <= 0.5 %%: nothing runs while nothing changes)\n",
                    cpuMs / 1000, median(clientCpu), median(bareCpu), qPrintable(ratio(median(clientCpu), median(bareCpu))),
                    verdict(median(clientCpu) <= 0.5));
    std::fflush(stdout);
    return 0;
}

// ---- connect figures -------------------------------------------------------

constexpr int kSettleMs = 3000;
// The cycles after which resident memory is read a second time: growth up to
// there, and over the rest, where it should have levelled off.
constexpr int kFirstStretch = 200;
// The orb's size on home, for the disc reference.
constexpr int kOrbSize = 236;

struct ConnectRun {
    double refMedianMs = -1, refP95Ms = -1, refGrowthKb = 0;
    double medianMs = -1, p95Ms = -1, firstGrowthKb = 0, restGrowthKb = 0;
    double shownCpu = -1, discCpu = -1, shownFps = -1, discFps = -1;
    double hiddenCpu = -1, bareCpu = -1;
};

// The same cycles without a window: bench_connect in its own process.
bool runReference(int cycles, ConnectRun& out)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(QEL_BENCH_CONNECT), {QString::number(cycles)});
    if (!p.waitForFinished(60 * 60'000) || p.exitCode() != 0) {
        std::fprintf(stderr, "bench_connect failed:\n%s\n", p.readAll().constData());
        return false;
    }
    const QString text = QString::fromLocal8Bit(p.readAll());
    auto figure = [&](const QString& label) {
        const QRegularExpressionMatch m =
            QRegularExpression(QRegularExpression::escape(label) + QStringLiteral(": (-?[0-9.]+)")).match(text);
        return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
    };
    out.refMedianMs = figure(QStringLiteral("connect time median"));
    out.refP95Ms = figure(QStringLiteral("connect time p95"));
    out.refGrowthKb = figure(QStringLiteral("resident memory growth over the cycles"));
    return out.refMedianMs >= 0;
}

// One press of home's button and the wait for Connected (ms), or for the
// tunnel to be down again; -1 when it did not get there.
double pressAndWait(test::ClientProcess& client, bool connect)
{
    QElapsedTimer timer;
    timer.start();
    if (!client.click(QStringLiteral("connectButton"))) {
        std::fprintf(stderr, "the connect button took no click: %s\n", qPrintable(client.lastError()));
        return -1;
    }
    if (connect) {
        if (!pollUntil(client, [&] { return orbPhase(client) == u"orbit"; }, 60'000))
            return -1;
        return double(timer.nsecsElapsed()) / 1e6;
    }
    if (!pollUntil(client, [&] { return orbPhase(client) == u"idle"; }, 60'000))
        return -1;
    // Down means the core's proxy is gone too, so the next press starts afresh.
    QElapsedTimer t;
    t.start();
    while (portListening(13334) && t.elapsed() < 30'000)
        QTest::qWait(20);
    return portListening(13334) ? -1 : double(timer.nsecsElapsed()) / 1e6;
}

// The frames the client's main window has presented so far; -1 when unknown.
double clientFrames(test::ClientProcess& client)
{
    const QJsonObject answer = client.send({{QStringLiteral("frames"), true}});
    return answer.value(QStringLiteral("ok")).toBool() ? answer.value(QStringLiteral("frames")).toDouble() : -1;
}

// The client connected (its proxy listening) and where the figure needs it,
// and the reference window running; says loudly why not.
bool connectedAndLive(test::ClientProcess& client, ClientPlace place, BareWindow& reference, const char* figure)
{
    if (!live(client, place, figure))
        return false;
    if (!portListening(13334)) {
        std::fprintf(stderr, "FAILED: no figure for %s: the client is not connected\n", figure);
        return false;
    }
    return live(reference.pid(), "reference window", figure);
}

// Connected with the window shown: the client's CPU and frame rate, and the
// disc reference's over the same seconds.
bool shownConnected(test::ClientProcess& client, int cpuMs, ConnectRun& out)
{
    const char* figure = "the CPU connected with the window shown";
    if (pressAndWait(client, true) < 0) {
        std::fprintf(stderr, "could not connect:\n%s\n", client.output().right(4000).constData());
        return false;
    }
    // The client's own frame rate first: the reference moves its disc as
    // often, so the two windows are compared frame for frame.
    clientFrames(client);  // starts the count
    idle(2000);
    const double rateFrom = clientFrames(client);
    QElapsedTimer rateWall;
    rateWall.start();
    idle(3000);
    const double rate = (clientFrames(client) - rateFrom) * 1000.0 / double(rateWall.elapsed());
    if (rateFrom < 0 || !(rate > 0)) {
        std::fprintf(stderr, "FAILED: no figure for %s: the client drew no frames while connected\n", figure);
        return false;
    }
    BareWindow disc;
    if (disc.start(QStringLiteral(QEL_BARE_WINDOW), {QStringLiteral("--disc"), QString::number(kOrbSize),
                                                     QStringLiteral("--fps"), QString::number(rate, 'f', 1)}) < 0) {
        std::fprintf(stderr, "the disc reference showed no frame\n");
        return false;
    }
    idle(2000);
    if (!connectedAndLive(client, ClientPlace::windowShown, disc, figure))
        return false;
    const double clientBefore = clientFrames(client), discBefore = disc.frames();
    QElapsedTimer wall;
    wall.start();
    const std::vector<double> cpu = cpuPercentOver({client.pid(), disc.pid()}, cpuMs);
    const double seconds = double(wall.elapsed()) / 1000.0;
    const double clientAfter = clientFrames(client), discAfter = disc.frames();
    if (!connectedAndLive(client, ClientPlace::windowShown, disc, figure))
        return false;
    if (clientBefore < 0 || discBefore < 0 || clientAfter < 0 || discAfter < 0) {
        std::fprintf(stderr, "FAILED: no figure for %s: a window did not tell its frames\n", figure);
        return false;
    }
    out.shownCpu = cpu[0];
    out.discCpu = cpu[1];
    out.shownFps = (clientAfter - clientBefore) / seconds;
    out.discFps = (discAfter - discBefore) / seconds;
    return true;
}

std::optional<ConnectRun> runConnect(const QString& base, int cycles, int cpuMs)
{
    ConnectRun out;
    if (!runReference(cycles, out))
        return std::nullopt;

    test::ClientProcess client;
    if (!test::storeGuestSessionClosingToTray(client.supportDir(), base)) {
        std::fprintf(stderr, "no guest session from %s\n", qPrintable(base));
        return std::nullopt;
    }
    struct HelperStop {
        test::ClientProcess& c;
        ~HelperStop()
        {
            c.stop();
            c.stopStartedHelper();
        }
    } helperStop{client};
    if (!client.start(QStringLiteral(QEL_CLIENT), {}, clientWrapper()) ||
        !client.waitFor(QStringLiteral("connectButton"), 60'000) ||
        !settled(client)) {
        std::fprintf(stderr, "the client never showed home:\n%s\n", client.output().constData());
        return std::nullopt;
    }
    // The first connect starts what lives for the whole run (the helper, the
    // core's threads, the proxied transport): not counted.
    if (pressAndWait(client, true) < 0 || pressAndWait(client, false) < 0) {
        std::fprintf(stderr, "the warm-up cycle failed:\n%s\n", client.output().constData());
        return std::nullopt;
    }
    // Resident memory is read at rest: a few seconds after a disconnect,
    // when the pages' teardown and the client's giving back of freed memory
    // are over. The pause lies outside the timed presses.
    const auto atRest = [&] {
        idle(kSettleMs);
        return residentKb(client.pid());
    };
    const double before = atRest();
    double afterFirst = before;
    std::vector<double> times;
    for (int i = 0; i < cycles; ++i) {
        const double ms = pressAndWait(client, true);
        if (ms < 0 || pressAndWait(client, false) < 0) {
            std::fprintf(stderr, "cycle %d failed:\n%s\n", i + 1, client.output().right(4000).constData());
            return std::nullopt;
        }
        times.push_back(ms);
        if (i + 1 == std::min(cycles, kFirstStretch))
            afterFirst = atRest();
    }
    const double after = atRest();
    out.firstGrowthKb = afterFirst - before;
    out.restGrowthKb = after - afterFirst;
    if (!live(client, ClientPlace::windowShown, "the connect cycles"))
        return std::nullopt;
    if (const QString log = qEnvironmentVariable("QEL_BENCH_CLIENT_LOG"); !log.isEmpty()) {
        QFile f(log);
        if (f.open(QIODevice::WriteOnly))
            f.write(client.output());
    }
    out.medianMs = percentile(times, 0.5);
    out.p95Ms = percentile(times, 0.95);
    if (cpuMs <= 0)
        return out;

    if (!shownConnected(client, cpuMs, out))
        return std::nullopt;

    // Still connected; the window's close button puts it in the tray.
    if (!client.send({{QStringLiteral("close"), QStringLiteral("window")}}).value(QStringLiteral("ok")).toBool()) {
        std::fprintf(stderr, "could not close the window: %s\n", qPrintable(client.lastError()));
        return std::nullopt;
    }
    // Without a tray host the close quits the client: caught below.
    client.waitUntil([&] { return !client.running() || !client.visible(QStringLiteral("connectButton")); }, 10'000);
    BareWindow bare;
    if (bare.start(QStringLiteral(QEL_BARE_WINDOW)) < 0)
        return std::nullopt;
    idle(2000);
    const char* figure = "the CPU in the tray";
    if (!connectedAndLive(client, ClientPlace::inTray, bare, figure))
        return std::nullopt;
    const std::vector<double> cpu = cpuPercentOver({client.pid(), bare.pid()}, cpuMs);
    out.hiddenCpu = cpu[0];
    out.bareCpu = cpu[1];
    if (!connectedAndLive(client, ClientPlace::inTray, bare, figure))
        return std::nullopt;
    return out;
}

int connectFigures(const QString& base, int runs, int cycles, int cpuMs)
{
    if (::geteuid() != 0) {
        std::fprintf(stderr, "the connect figures start the tunnel helper and need root\n");
        return 2;
    }
    if (portListening(13334) || portListening(18020)) {
        std::fprintf(stderr, "something already listens on 127.0.0.1:13334 or 127.0.0.1:18020\n");
        return 1;
    }
    std::vector<double> refMedian, refP95, refGrowth, med, p95, first, rest, shown, disc, shownFps, discFps, hidden,
        bare;
    for (int i = 0; i < runs; ++i) {
        const auto r = runConnect(base, cycles, cpuMs);
        if (!r)
            return 1;
        refMedian.push_back(r->refMedianMs);
        refP95.push_back(r->refP95Ms);
        refGrowth.push_back(r->refGrowthKb);
        med.push_back(r->medianMs);
        p95.push_back(r->p95Ms);
        first.push_back(r->firstGrowthKb);
        rest.push_back(r->restGrowthKb);
        shown.push_back(r->shownCpu);
        disc.push_back(r->discCpu);
        shownFps.push_back(r->shownFps);
        discFps.push_back(r->discFps);
        hidden.push_back(r->hiddenCpu);
        bare.push_back(r->bareCpu);
        std::printf("connect run %d: window median %.1f ms, p95 %.1f ms, growth %.0f kB over the first %d cycles, "
                    "%.0f kB over the rest; without window median %.1f ms, p95 %.1f ms, growth %.0f kB; "
                    "shown connected CPU %.2f %% at %.1f fps, disc reference %.2f %% at %.1f fps; "
                    "hidden connected CPU %.2f %%, bare window %.2f %%\n",
                    i + 1, r->medianMs, r->p95Ms, r->firstGrowthKb, std::min(cycles, kFirstStretch), r->restGrowthKb,
                    r->refMedianMs, r->refP95Ms, r->refGrowthKb, r->shownCpu, r->shownFps, r->discCpu, r->discFps,
                    r->hiddenCpu, r->bareCpu);
        std::fflush(stdout);
    }
    const double pressRatio = median(med) / median(refMedian);
    std::printf("%d connect/disconnect cycles through the window: press to Connected median %.1f ms, p95 %.1f ms; "
                "without the window median %.1f ms, p95 %.1f ms; ratio %.2f / %s: %s (goal: median <= 1.5 x)\n",
                cycles, median(med), median(p95), median(refMedian), median(refP95), pressRatio,
                qPrintable(ratio(median(p95), median(refP95))), verdict(pressRatio <= 1.5));
    const int firstCycles = std::min(cycles, kFirstStretch);
    std::printf("resident memory growth over the first %d cycles: %.0f kB: %s (goal <= 2048 kB per 200 cycles); "
                "without the window %.0f kB over all %d\n",
                firstCycles, median(first), verdict(median(first) <= 2048), median(refGrowth), cycles);
    if (cycles > kFirstStretch)
        std::printf("resident memory growth over the last %d of %d cycles: %.0f kB: %s (goal <= 512 kB over the "
                    "last 300 of 500)\n",
                    cycles - kFirstStretch, cycles, median(rest), verdict(median(rest) <= 512));
    if (cpuMs > 0) {
        const double shownRatio = median(shown) / median(disc);
        // Only frames drawn as often compare: the rates must agree within a tenth.
        const bool sameRate = std::abs(median(shownFps) - median(discFps)) <= 0.1 * median(discFps);
        std::printf("CPU connected, window shown, over %d s: %.2f %% of one core at %.1f fps; disc reference "
                    "(%d px, moved at the client's rate) %.2f %% at %.1f fps%s; ratio %.2f: %s (goal <= 2)\n",
                    cpuMs / 1000, median(shown), median(shownFps), kOrbSize, median(disc), median(discFps),
                    sameRate ? "" : " (NOT the same rate: no fair comparison)", shownRatio,
                    verdict(sameRate && shownRatio <= 2.0));
        std::printf("CPU connected, window closed to the tray, over %d s: %.2f %% of one core: %s (goal <= 0.5); "
                    "bare window shown %.2f %%; ratio %s\n",
                    cpuMs / 1000, median(hidden), verdict(median(hidden) <= 0.5), median(bare),
                    qPrintable(ratio(median(hidden), median(bare))));
    }
    std::fflush(stdout);
    return 0;
}

// ---- cleanup --------------------------------------------------------------

// The benchmark runs in a child of this process, which adopts every process
// the run leaves behind (it is their subreaper: the helper detaches from the
// client by a double fork, which lands it here too), passes on the signals
// that would end the run, and once the run ends, however, stops what is
// left, so no service or helper keeps a fixed port for the next test.
volatile sig_atomic_t g_runPid = 0;

void passOn(int sig)
{
    if (g_runPid > 0)
        ::kill(pid_t(g_runPid), sig);
}

// The processes whose parent this process is now.
std::vector<pid_t> adopted()
{
    std::vector<pid_t> out;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return out;
    const QByteArray self = QByteArray::number(::getpid());
    while (const dirent* entry = ::readdir(proc)) {
        const pid_t pid = pid_t(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = f.readAll();
        // After the command name in parentheses: the state, then the parent.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.value(1) == self)
            out.push_back(pid);
    }
    ::closedir(proc);
    return out;
}

// Ends every process left under this one: SIGTERM (a helper takes its pid
// file away and gives its port back), SIGKILL after 10 s; in rounds, as each
// end hands this process the grandchildren of the one that ended.
void stopLeftovers()
{
    for (int round = 0; round < 20; ++round) {
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        const std::vector<pid_t> left = adopted();
        if (left.empty())
            return;
        for (pid_t pid : left) {
            std::fprintf(stderr, "bench_ui: stopping leftover process %d\n", int(pid));
            ::kill(pid, SIGTERM);
        }
        for (int waited = 0; waited < 1000 && !adopted().empty(); ++waited) {
            while (::waitpid(-1, nullptr, WNOHANG) > 0) {
            }
            ::usleep(10'000);
        }
        for (pid_t pid : adopted())
            ::kill(pid, SIGKILL);
    }
}

// Forks the run. In the child: returns -1, and the benchmark goes on there
// (it dies with this process should this one be killed). Here: waits for
// the run, stops what it left and returns its exit status.
int guardRun()
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const pid_t guard = ::getpid();
    const pid_t run = ::fork();
    if (run < 0) {
        std::perror("bench_ui: fork");
        return 1;
    }
    if (run == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != guard)
            ::_exit(1);
        return -1;
    }
    g_runPid = run;
    struct sigaction pass {};
    pass.sa_handler = passOn;
    ::sigemptyset(&pass.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        ::sigaction(sig, &pass, nullptr);
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(-1, &status, 0);
        if (ended == run)
            break;
        if (ended < 0 && errno != EINTR)
            return 1;
    }
    g_runPid = 0;
    stopLeftovers();
    if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "bench_ui: the run ended on signal %d\n", WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

int intArg(const QStringList& args, const QString& name, int fallback)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
}

}  // namespace

int main(int argc, char* argv[])
{
    // Before any thread or Qt object exists.
    if (const int code = guardRun(); code >= 0)
        return code;
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = std::max(1, intArg(args, QStringLiteral("--runs"), 5));
    const int idleMs = 1000 * intArg(args, QStringLiteral("--idle-seconds"), 10);
    const int cpuMs = 1000 * intArg(args, QStringLiteral("--cpu-seconds"), 60);
    const int cycles = std::max(1, intArg(args, QStringLiteral("--cycles"), 500));
    const bool window = !args.contains(QStringLiteral("--connect-only"));
    const bool connect = !args.contains(QStringLiteral("--window-only"));

    test::ServiceProcess service;
    if (!service.start(QStringLiteral(QEL_SERVICE_PATH), {QStringLiteral("--port"), QStringLiteral("18080")})) {
        std::fprintf(stderr, "the local service cannot listen on 127.0.0.1:18080\n");
        return 1;
    }
    const QString base = QStringLiteral("http://127.0.0.1:18080");
    if (window) {
        if (const int code = windowFigures(base, runs, idleMs, cpuMs))
            return code;
    }
    if (connect) {
        if (const int code = connectFigures(base, runs, cycles, cpuMs))
            return code;
    }
    std::printf("%d of %d figures met their goals\n", g_met, g_figures);
    return 0;
}
