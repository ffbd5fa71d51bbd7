// The client program against a bare Qt Quick window of the same Qt, measured
// side by side in one run (run it under a display, e.g. scripts/test_env.sh):
//   bench_ui [--runs 5] [--idle-seconds 10] [--cpu-seconds 60]
// - start-up hand-over: process start to the application tree on screen,
//   divided by the bare window's first frame plus the start-up's own fixed
//   waits (the splash's step pauses and its fade);
// - resident memory after idling on home, divided by the bare window's;
// - CPU of the client idling on home with its window shown.
// The client starts with a stored guest session against the local service
// (its own process on 127.0.0.1:18080), so it goes from the splash to home.
// Figures are medians over the runs.

#include "support/client_process.h"
#include "support/guest_session.h"
#include "support/service_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

using namespace qel;

namespace {

// The splash's step pauses (1750 ms) and its closing fade (300 ms): time the
// start-up waits on purpose, which no faster code can take away.
constexpr double kFixedWaitsMs = 2050.0;

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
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
        QTest::qWait(std::min<qint64>(200, ms - t.elapsed()));
}

struct Bare {
    double firstFrameMs = -1;
    double residentKb = 0;
};

Bare runBare(const QString& program, int idleMs)
{
    Bare out;
    QProcess p;
    QElapsedTimer timer;
    timer.start();
    p.start(program, {});
    while (p.state() != QProcess::NotRunning && timer.elapsed() < 30'000) {
        if (p.canReadLine() && p.readLine().startsWith("frame")) {
            out.firstFrameMs = double(timer.nsecsElapsed()) / 1e6;
            break;
        }
        p.waitForReadyRead(5);
    }
    idle(idleMs);
    out.residentKb = residentKb(p.processId());
    p.terminate();
    p.waitForFinished(10'000);
    return out;
}

struct Client {
    double handOverMs = -1;
    double residentKb = 0;
    double cpuPercent = -1;
};

Client runClient(const QString& program, const QString& base, int idleMs, int cpuMs)
{
    Client out;
    test::ClientProcess client;
    QDir().mkpath(client.supportDir());
    if (!test::storeGuestSession(client.supportDir(), base)) {
        std::fprintf(stderr, "no guest session from %s\n", qPrintable(base));
        return out;
    }
    QElapsedTimer timer;
    timer.start();
    if (!client.start(program)) {
        std::fprintf(stderr, "the client did not start:\n%s\n", client.output().constData());
        return out;
    }
    // The driver answers within a fraction of a millisecond; asking in a
    // tight loop finds the application tree within that of its showing.
    while (client.running() && timer.elapsed() < 60'000) {
        if (client.visible(QStringLiteral("appEntry"))) {
            out.handOverMs = double(timer.nsecsElapsed()) / 1e6;
            break;
        }
    }
    if (out.handOverMs < 0 || !client.waitFor(QStringLiteral("route_home"))) {
        std::fprintf(stderr, "the client never showed home:\n%s\n", client.output().constData());
        return out;
    }
    idle(idleMs);
    out.residentKb = residentKb(client.pid());
    if (cpuMs > 0) {
        const double before = cpuSeconds(client.pid());
        idle(cpuMs);
        out.cpuPercent = (cpuSeconds(client.pid()) - before) * 100'000.0 / cpuMs;
    }
    return out;
}

int intArg(const QStringList& args, const QString& name, int fallback)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
}

}  // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = std::max(1, intArg(args, QStringLiteral("--runs"), 5));
    const int idleMs = 1000 * intArg(args, QStringLiteral("--idle-seconds"), 10);
    const int cpuMs = 1000 * intArg(args, QStringLiteral("--cpu-seconds"), 60);

    test::ServiceProcess service;
    if (!service.start(QStringLiteral(QEL_SERVICE_PATH), {QStringLiteral("--port"), QStringLiteral("18080")})) {
        std::fprintf(stderr, "the local service cannot listen on 127.0.0.1:18080\n");
        return 1;
    }
    const QString base = QStringLiteral("http://127.0.0.1:18080");

    std::vector<double> bareFrame, bareRss, handOver, clientRss;
    double cpu = -1;
    for (int i = 0; i < runs; ++i) {
        // Side by side: the reference and the client take turns.
        const Bare b = runBare(QStringLiteral(QEL_BARE_WINDOW), idleMs);
        const Client c = runClient(QStringLiteral(QEL_CLIENT), base, idleMs, i == 0 ? cpuMs : 0);
        if (b.firstFrameMs < 0 || c.handOverMs < 0)
            return 1;
        bareFrame.push_back(b.firstFrameMs);
        bareRss.push_back(b.residentKb);
        handOver.push_back(c.handOverMs);
        clientRss.push_back(c.residentKb);
        if (i == 0)
            cpu = c.cpuPercent;
        std::printf("run %d: bare first frame %.1f ms, %.0f kB; client hand-over %.1f ms, %.0f kB\n", i + 1,
                    b.firstFrameMs, b.residentKb, c.handOverMs, c.residentKb);
        std::fflush(stdout);
    }
    const double least = median(bareFrame) + kFixedWaitsMs;
    std::printf("start-up hand-over: %.1f ms; least %.1f ms (bare first frame %.1f + fixed waits %.0f); "
                "ratio %.3f (goal <= 1.03)\n",
                median(handOver), least, median(bareFrame), kFixedWaitsMs, median(handOver) / least);
    std::printf("resident memory after %d s on home: %.0f kB; bare window %.0f kB; ratio %.2f (goal <= 1.5)\n",
                idleMs / 1000, median(clientRss), median(bareRss), median(clientRss) / median(bareRss));
    if (cpu >= 0)
        std::printf("CPU on home, window shown, over %d s: %.2f %% of one core\n", cpuMs / 1000, cpu);
    return 0;
}
