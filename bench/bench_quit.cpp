// How long the client program takes to quit, from the quit request to the
// end of its process, on home and connected (run it as root under a
// display with a tray host, holding the port locks of 18080, 13334 and 18020:
//   scripts/test_env.sh tests/support/tray_display.sh build/bench/bench_quit [--runs 5] [--idle-seconds 3]
//       [--way tray|close|signal] [--after-web-page] [--client PATH]).
// --client times another build of the client program.
// --after-web-page first opens Help's user guide (the in-app web page) and
// goes back home, so the web engine runs when the quit comes.
// The quit is asked each way a user or the desktop asks it: the tray menu's
// "Quit", the window's close button (the close behaviour is to quit) and
// SIGTERM from the session manager. Each run also prints
// where the time went, from the times in the client's own log: the request,
// the connection stopped, and the last line it wrote. Figures are medians
// over the runs. QEL_BENCH_CLIENT_LOG=FILE keeps the last run's log.

#include "support/client_process.h"
#include "support/guest_session.h"
#include "support/service_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

using namespace qel;

namespace {

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int intArg(const QStringList& args, const QString& name, int fallback)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
}

// Milliseconds of the day of a log line ("12:00:01.250000 - [I] ...").
std::optional<double> lineMs(const QByteArray& line)
{
    static const QRegularExpression time(QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d)\\.(\\d{6})"));
    const auto m = time.match(QString::fromUtf8(line));
    if (!m.hasMatch())
        return std::nullopt;
    return ((m.captured(1).toInt() * 60 + m.captured(2).toInt()) * 60 + m.captured(3).toInt()) * 1000.0 +
           m.captured(4).toInt() / 1000.0;
}

struct Run {
    double totalMs = 0;     // the signal to the process's end, seen from here
    double stopMs = 0;      // the request to "connection stopped" in the log
    double lastLineMs = 0;  // the request to the log's last line
};

// Asks the running client to quit; false when it could not be asked.
bool askQuit(test::ClientProcess& client, const QString& way)
{
    if (way == u"signal")
        return ::kill(pid_t(client.pid()), SIGTERM) == 0;
    if (way == u"close")
        return client.send({{QStringLiteral("close"), true}}).value(QStringLiteral("ok")).toBool();
    return client.tray(QStringLiteral("click"), QStringLiteral("quit")).value(QStringLiteral("ok")).toBool();
}

// Opens Help's user guide (the in-app web page, with its web engine) and
// goes back home: what quitting has to end grows by the web engine.
bool visitWebPage(test::ClientProcess& client)
{
    auto navigate = [&](const char* call, const char* where) {
        return client
            .send({{QStringLiteral("singleton"), QStringLiteral("Qel.Router/Navigation")},
                   {QStringLiteral("call"), QString::fromLatin1(call)},
                   {QStringLiteral("arg"), QString::fromLatin1(where)}})
            .value(QStringLiteral("ok"))
            .toBool();
    };
    return navigate("push", "/help") && client.waitFor(QStringLiteral("userGuideRow")) && client.settled() &&
           client.click(QStringLiteral("userGuideRow")) && client.waitFor(QStringLiteral("linkWebPage")) &&
           client.settled() && (QTest::qWait(2000), navigate("go", "/")) && client.waitFor(QStringLiteral("homePage")) &&
           client.settled();
}

std::optional<Run> oneRun(const QString& program, const QString& base, const QString& way, bool connect, bool web, int idleMs)
{
    test::ClientProcess client;
    if (!test::storeGuestSession(client.supportDir(), base)) {
        std::fprintf(stderr, "no guest session\n");
        return std::nullopt;
    }
    QProcessEnvironment env;
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    if (!client.start(program, env) || !client.waitFor(QStringLiteral("homePage"), 60'000) ||
        !client.waitUntil([&] { return !client.visible(QStringLiteral("splashCurtain")); }, 30'000) || !client.settled()) {
        std::fprintf(stderr, "the client did not reach home\n");
        client.printLog();
        return std::nullopt;
    }
    if (web && !visitWebPage(client)) {
        std::fprintf(stderr, "the web page did not open\n");
        client.printLog();
        return std::nullopt;
    }
    if (connect) {
        if (!client.waitUntil([&] { return client.enabled(QStringLiteral("connectButton")); }, 20'000) ||
            !client.click(QStringLiteral("connectButton")) ||
            !client.waitUntil(
                [&] { return client.get(QStringLiteral("statusPill"), QStringLiteral("text")).toString() == u"Protected"; },
                60'000)) {
            std::fprintf(stderr, "the client did not connect\n");
            client.printLog();
            return std::nullopt;
        }
    }
    QTest::qWait(idleMs);
    if (way == u"tray" && (!client.tray(QStringLiteral("open")).value(QStringLiteral("ok")).toBool() ||
                           !client.waitUntil([&] { return client.tray(QStringLiteral("read")).value(QStringLiteral("open")).toBool(); },
                                             10'000))) {
        std::fprintf(stderr, "the tray menu did not open (no tray host?)\n");
        return std::nullopt;
    }

    QElapsedTimer timer;
    timer.start();
    if (!askQuit(client, way)) {
        std::fprintf(stderr, "could not ask the client to quit by %s\n", qPrintable(way));
        return std::nullopt;
    }
    // Finer than waitForExit's steps.
    while (client.running() && timer.elapsed() < 30'000)
        QTest::qWait(5);
    Run run;
    run.totalMs = double(timer.nsecsElapsed()) / 1e6;
    const int code = client.waitForExit(1000);
    if (code != 0) {
        std::fprintf(stderr, "the client did not end by itself with 0 (%d)\n", code);
        client.printLog();
        client.stop();
        return std::nullopt;
    }
    const QByteArray log = client.output();
    if (const QByteArray keep = qgetenv("QEL_BENCH_CLIENT_LOG"); !keep.isEmpty()) {
        QFile f(QString::fromLocal8Bit(keep));
        if (f.open(QIODevice::WriteOnly))
            f.write(log);
    }
    std::optional<double> requested, stopped, last;
    for (const QByteArray& line : log.split('\n')) {
        const auto at = lineMs(line);
        if (!at)
            continue;
        if (line.contains("application quit requested"))
            requested = at;
        else if (requested && line.contains("connection stopped before exit"))
            stopped = at;
        if (requested)
            last = at;
    }
    if (requested) {
        run.stopMs = stopped ? *stopped - *requested : -1;
        run.lastLineMs = *last - *requested;
    }
    // The helper the client started keeps running as a service.
    client.stopStartedHelper(test::kHelperPort);
    return run;
}

}  // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = std::max(1, intArg(args, QStringLiteral("--runs"), 5));
    const int idleMs = 1000 * intArg(args, QStringLiteral("--idle-seconds"), 3);
    QString program = QStringLiteral(QEL_CLIENT);
    if (const qsizetype i = args.indexOf(QStringLiteral("--client")); i >= 0 && i + 1 < args.size())
        program = args[i + 1];
    const bool web = args.contains(QStringLiteral("--after-web-page"));
    QStringList ways{QStringLiteral("tray"), QStringLiteral("close"), QStringLiteral("signal")};
    if (const qsizetype i = args.indexOf(QStringLiteral("--way")); i >= 0 && i + 1 < args.size())
        ways = {args[i + 1]};

    test::ServiceProcess service;
    if (!service.start(QStringLiteral(QEL_SERVICE_PATH), {QStringLiteral("--port"), QStringLiteral("18080")})) {
        std::fprintf(stderr, "the local service cannot listen on 127.0.0.1:18080\n");
        return 1;
    }
    const QString base = QStringLiteral("http://127.0.0.1:18080");
    for (const QString& way : ways)
    for (const bool connect : {false, true}) {
        std::vector<double> total, stop, last;
        const QString what = way + (connect ? QStringLiteral(", connected") : QStringLiteral(", home"));
        for (int i = 0; i < runs; ++i) {
            const auto run = oneRun(program, base, way, connect, web, idleMs);
            if (!run)
                return 1;
            std::printf("  %s run %d: quit %.0f ms (log: stopped after %.0f ms, last line after %.0f ms)\n",
                        qPrintable(what), i + 1, run->totalMs, run->stopMs, run->lastLineMs);
            std::fflush(stdout);
            total.push_back(run->totalMs);
            stop.push_back(run->stopMs);
            last.push_back(run->lastLineMs);
        }
        std::printf("%-18s quit: median %.0f ms (connection stopped after %.0f ms, last log line after %.0f ms)\n",
                    qPrintable(what + u':'), median(total), median(stop), median(last));
        std::fflush(stdout);
    }
    return 0;
}
