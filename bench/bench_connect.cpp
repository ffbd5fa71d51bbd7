// Connect/disconnect cycles against the local service, our core library and
// our tunnel helper (run as root). Prints the median and 95th percentile of
// the time from the press to Connected, the resident memory after set-up,
// after one warm-up cycle and after the cycles, and the CPU time the process
// used over the cycles (it waits on the event loop, so that is the client's
// own work). The stop's fixed pause lies outside the measured span.
//   bench_connect [cycles]   (200 by default)

#include "e2e/connect_world.h"

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace qel;
using namespace qel::e2e;

namespace {

// VmRSS of this process in kB (-1 when unknown).
qint64 residentMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// User and system CPU time of this process, in seconds.
double cpuSeconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double percentile(std::vector<double> sorted, double p)
{
    if (sorted.empty())
        return 0;
    const size_t index = std::min(sorted.size() - 1, size_t(p * double(sorted.size() - 1) + 0.5));
    return sorted[index];
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int cycles = 200;
    if (argc > 1) {
        bool ok = false;
        cycles = QString::fromLocal8Bit(argv[1]).toInt(&ok);
        if (!ok || cycles <= 0) {
            std::fprintf(stderr, "usage: bench_connect [cycles]\n");
            return 2;
        }
    }
    if (::geteuid() != 0) {
        std::fprintf(stderr, "bench_connect starts the tunnel helper and needs root\n");
        return 2;
    }
    ConnectWorld world;
    if (const auto error = world.setUp()) {
        std::fprintf(stderr, "set-up failed: %s\n", qPrintable(*error));
        return 1;
    }
    // One connect/disconnect cycle: false (with a message) when it failed.
    auto cycle = [&world](int number, std::vector<double>* times) {
        QElapsedTimer timer;
        timer.start();
        auto connecting = world.press();
        if (!waitUntil([&] { return world.state().isConnected(); }, 60000)) {
            std::fprintf(stderr, "cycle %d: not connected (%s)\n", number, qPrintable(connecting->message));
            return false;
        }
        if (times)
            times->push_back(double(timer.nsecsElapsed()) / 1e6);
        waitUntil([&] { return connecting->done; }, 60000);
        auto stopping = world.press();
        // The in-process service records every request; that record is the
        // harness's memory, not the client's.
        world.service.clearRequests();
        if (!waitUntil([&] { return stopping->done && world.state().isDisconnected() && !portListening(kMixedPort); },
                       60000)) {
            std::fprintf(stderr, "cycle %d: not disconnected\n", number);
            return false;
        }
        return true;
    };

    const qint64 afterSetUp = residentMemoryKb();
    // The first connect starts what lives for the whole run (the core's
    // threads and proxy, the helper, the proxied HTTP transport); it is not
    // counted, so the figures show what each further connect costs.
    if (!cycle(0, nullptr))
        return 1;
    // Memory is read at rest at both ends, once the client has given back
    // what a finished session freed (it does so a moment after the end).
    const auto settle = [] { waitUntil([] { return false; }, 3000); };
    settle();
    const qint64 before = residentMemoryKb();
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    std::vector<double> times;
    times.reserve(size_t(cycles));
    for (int i = 0; i < cycles; ++i) {
        if (!cycle(i + 1, &times))
            return 1;
    }
    const double cpu = cpuSeconds() - cpuBefore;
    const double seconds = double(wall.elapsed()) / 1000.0;
    settle();
    const qint64 after = residentMemoryKb();
    std::sort(times.begin(), times.end());
    std::printf("cycles: %d (after one warm-up cycle)\n", cycles);
    std::printf("connect time median: %.1f ms\n", percentile(times, 0.5));
    std::printf("connect time p95: %.1f ms\n", percentile(times, 0.95));
    std::printf("resident memory after set-up: %lld kB\n", afterSetUp);
    std::printf("resident memory after the warm-up cycle: %lld kB\n", before);
    std::printf("resident memory after the cycles: %lld kB\n", after);
    std::printf("resident memory growth over the cycles: %lld kB\n", after - before);
    std::printf("CPU time over the cycles: %.1f s in %.1f s (%.0f%%)\n", cpu, seconds, seconds > 0 ? 100.0 * cpu / seconds : 0.0);
    return 0;
}
