// How long one big message from a page keeps the window's thread busy, in a
// real web view with the bridge on it and a toast host beside it. Run it
// under a display (e.g. scripts/test_env.sh, with QSG_RENDER_LOOP=basic):
//   bench_web_messages [--runs 3]
// Each message is sent from a fresh page, after the page has loaded; what is
// measured is the longest stretch the thread spent without coming back to its
// event loop (its own CPU time, and the wall-clock gap beside it) from the
// send until the client saw the message (a note, a toast; at most three
// seconds) and one second more.
// Printed per message: the median and the worst of the runs.

#include "core/links/link_providers.h"
#include "core/network/http_client_provider.h"
#include "core/ui/toast.h"
#include "core/ui/toast_sinks.h"
#include "core/webview_bridge/diagnostic_log.h"
#include "core/webview_bridge/handlers/activity_bridge_handlers.h"
#include "support/screen_harness.h"
#include "webview_bridge/bridge_fakes.h"
#include "webview_bridge/busy_meter.h"
#include "webview_bridge/web_view_harness.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QtWebEngineQuick>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace qel;
using namespace qel::test;

namespace {

struct Message {
    const char* name;
    // Run in the page from a timer, so that the script's own run is not
    // waited for.
    QString script;
};

struct Figures {
    double cpuMs;
    double wallMs;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    // The client's notes of the page's console go to its log, not here.
    QLoggingCategory::setFilterRules(QStringLiteral("qel.diagnostic.debug=false"));
    int runs = 3;
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--runs")); at >= 0 && at + 1 < args.size())
        runs = std::max(1, args[at + 1].toInt());

    ProviderContainer container;
    FakeHost host;
    container.read(systemUrlOpenerProvider)->set(std::make_shared<RecordingOpener>());
    container.read(toastSinkProvider)->set(std::make_shared<UiToastSink>(container));
    UiHarness ui(container, QSize(480, 400));
    if (!ui.loadQml(kToastWindow))
        qFatal("the toast window did not load");
    PageServer server;
    server.page(QStringLiteral("/page"), testPage());

    // What a page's message did, seen from the client.
    int notes = 0;
    DiagnosticLog::Observer observer([&](const DiagnosticNote&) { ++notes; });
    ToastList* toasts = container.read(toastProvider)->active();

    // What the first toast costs once (its card's code, the glyphs) is not
    // a message's.
    container.read(toastProvider)->info(QString(300, u'y'));
    ui.settle();

    const std::vector<Message> messages{
        {"bridge call of 1 MB (answered 1001 in the page)",
         QStringLiteral("track('c', JSBridge.call('ui.showToast', {message: 'x'.repeat(1 << 20)}))")},
        {"toast of 200,000 characters",
         QStringLiteral("track('c', JSBridge.call('ui.showToast', {message: 'y'.repeat(200000)}))")},
        {"100 MB posted past the runtime", QStringLiteral("QuintrelBridge.postMessage('z'.repeat(100 << 20))")},
        {"console message of 100 MB", QStringLiteral("console.error('z'.repeat(100 << 20))")},
        {"title of 100 MB", QStringLiteral("document.title = 'z'.repeat(100 << 20)")},
        // A dialog holds the page until it closes: the page counts as done
        // once it asked.
        {"alert of 100 MB", QStringLiteral("window.sent = true; alert('z'.repeat(100 << 20))")},
        {"prompt with 100 MB of default text", QStringLiteral("window.sent = true; prompt('?', 'z'.repeat(100 << 20))")},
    };
    std::printf("%-50s %22s %22s\n", "message", "busy ms (median/max)", "wall gap ms (med/max)");
    for (const Message& message : messages) {
        std::vector<double> cpu;
        std::vector<double> wall;
        for (int run = 0; run < runs; ++run) {
            WebViewHarness web(&container, &host, buildActivityBridgeHandlers(ActivityBridgeCallbacks{}));
            if (!web.load(server.url(QStringLiteral("/page"))))
                qFatal("the page did not load");
            container.read(toastProvider)->hide();
            ui.settle();
            const int notesBefore = notes;
            BusyMeter meter;
            web.evaluate(QStringLiteral("setTimeout(function () { %1; window.sent = true; }, 0); true")
                             .arg(message.script));
            // Until the page has sent it, and for up to three seconds until
            // the client has seen what it sees of it (a note, a toast).
            WebViewHarness::waitUntil(
                [&] { return web.evaluate(QStringLiteral("!!window.sent"), 120000) == u"true"; }, 120000);
            WebViewHarness::waitUntil([&] { return notes != notesBefore || !toasts->items().empty(); }, 3000);
            WebViewHarness::waitUntil([] { return false; }, 1000);
            cpu.push_back(meter.maxHandlingMs());
            wall.push_back(meter.maxWallMs());
        }
        std::printf("%-50s %10.1f / %9.1f %10.1f / %9.1f\n", message.name, median(cpu),
                    *std::max_element(cpu.begin(), cpu.end()), median(wall),
                    *std::max_element(wall.begin(), wall.end()));
        std::fflush(stdout);
    }
    return 0;
}
