// What two hostile pages cost the real client program, signed in as a guest
// against the local service. Run by hand as root under a display, holding
// the port lock of 18080:
//   scripts/test_env.sh flock /tmp/qel-test-port-18080.lock build/bench/bench_web_abuse
//       [--flood-mb 300] [--seconds 60]
// - flood: an activity page writes flood-mb messages of 1 MB to its console;
//   printed: how much app.log and the client's console output grew, and how
//   long until the page's next console line came through;
// - self-opener: an activity the client opened itself asks to open itself
//   again as an activity every 250 ms, without a click; printed every 10 s:
//   the router's depth, the renderer processes and the resident memory of
//   the client with all its processes.

#include "hardening3_web/hostile_pages.h"
#include "paths/paths_client.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace qel;
using namespace qel::test;

namespace {

int argument(const QStringList& args, const QString& name, int fallback)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
}

int depth(ClientProcess& client)
{
    return client
        .send({{QStringLiteral("singleton"), QStringLiteral("Qel.Router/Navigation")},
               {QStringLiteral("prop"), QStringLiteral("depth")}})
        .value(QStringLiteral("value"))
        .toInt();
}

bool flood(int megabytes)
{
    PageHost host;
    host.page(QStringLiteral("/flood"), page(kFlood));
    PathsClient paths;
    if (!paths.start())
        return false;
    const QString log = QDir(paths.client.supportDir()).filePath(QStringLiteral("app.log"));
    const QString output = QDir(paths.client.supportDir()).filePath(QStringLiteral("../output"));
    const qint64 logBefore = fileSize(log);
    const qint64 outputBefore = fileSize(output);
    FileTail tail(output);
    tail.next();
    QElapsedTimer timer;
    timer.start();
    const QString url = host.url(QStringLiteral("/flood?quarter=0&small=0&mb=%1").arg(megabytes));
    if (!paths.navigate(QStringLiteral("push"), QStringLiteral("/activity?bizCode=demo&url=") +
                                                     QString::fromLatin1(QUrl::toPercentEncoding(url))))
        return false;
    const bool through =
        paths.client.waitUntil([&] { return tail.next().contains("FLOOD-MARK"); }, 30 * 60'000);
    std::printf("flood of %d x 1 MB: app.log +%lld bytes, console output +%lld bytes, next console line %s "
                "after %lld s\n",
                megabytes, fileSize(log) - logBefore, fileSize(output) - outputBefore,
                through ? "through" : "not through", timer.elapsed() / 1000);
    return through;
}

bool selfOpener(int seconds)
{
    PageHost host;
    host.page(QStringLiteral("/self"), page(kSelfOpener));
    PathsClient paths;
    if (!paths.start())
        return false;
    service::ServiceSwitch redirect;
    redirect.httpStatus = 302;
    redirect.location = host.url(QStringLiteral("/self?n=0"));
    paths.service.setSwitch(QStringLiteral("/api/redirect/activity/invite"), redirect);
    if (!paths.openDrawer() || !paths.tap(QStringLiteral("drawer_invite")))
        return false;
    QElapsedTimer timer;
    timer.start();
    for (int at = 0; at <= seconds; at += 10) {
        paths.client.waitUntil([&] { return timer.elapsed() >= at * 1000; }, 20'000);
        const ProcessFigures figures = processFigures(paths.client.pid());
        std::printf("self-opener after %3d s: depth %d, %d renderer processes, %lld MB resident\n", at,
                    depth(paths.client), figures.renderers, figures.rssKb / 1024);
        std::fflush(stdout);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (portListening(kPathsServicePort)) {
        std::fprintf(stderr, "something already listens on 127.0.0.1:18080\n");
        return 2;
    }
    const bool ok = flood(argument(args, QStringLiteral("--flood-mb"), 300)) &&
                    selfOpener(argument(args, QStringLiteral("--seconds"), 60));
    return ok ? 0 : 1;
}
