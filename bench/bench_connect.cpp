// Connect/disconnect cycles against the local service, our core library and
// our tunnel helper (run as root). Prints the median and 95th percentile of
// the time from the press to Connected, and the resident memory before and
// after the cycles. The stop's fixed pause lies outside the measured span.
//   bench_connect [cycles]   (200 by default)

#include "e2e/connect_world.h"

#include <QFile>
#include <algorithm>
#include <cstdio>

using namespace qel;
using namespace qel::e2e;

namespace {

QString residentMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return QString::fromLatin1(line.mid(6).trimmed());
    return QStringLiteral("unknown");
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
    const QString before = residentMemory();
    std::vector<double> times;
    times.reserve(size_t(cycles));
    for (int i = 0; i < cycles; ++i) {
        QElapsedTimer timer;
        timer.start();
        auto connecting = world.press();
        if (!waitUntil([&] { return world.state().isConnected(); }, 60000)) {
            std::fprintf(stderr, "cycle %d: not connected (%s)\n", i + 1, qPrintable(connecting->message));
            return 1;
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        waitUntil([&] { return connecting->done; }, 60000);
        auto stopping = world.press();
        if (!waitUntil([&] { return stopping->done && world.state().isDisconnected() && !portListening(kMixedPort); },
                       60000)) {
            std::fprintf(stderr, "cycle %d: not disconnected\n", i + 1);
            return 1;
        }
    }
    const QString after = residentMemory();
    std::sort(times.begin(), times.end());
    std::printf("cycles: %d\n", cycles);
    std::printf("connect time median: %.1f ms\n", percentile(times, 0.5));
    std::printf("connect time p95: %.1f ms\n", percentile(times, 0.95));
    std::printf("resident memory before: %s\n", qPrintable(before));
    std::printf("resident memory after: %s\n", qPrintable(after));
    return 0;
}
