// The server list and the usage history at real sizes, each against a
// reference window measured side by side in the same run: a ListView of the
// same number of plain text rows over a string model, with a fixed-string
// filter for the keystroke. Run it under a display (e.g. scripts/test_env.sh):
//   bench_lists [--runs 5] [--cold] [--window-only]
// For 50, 500 and 5,000 lines: opening the list (load to the first frame
// showing rows, the lines already loaded from the local service), the first
// search keystroke (key to the next frame), and the resident memory the
// opened list added. For 10 and 200 history records: opening and memory.
// Each measurement runs in a process of its own (this program started with
// --one), so none inherits another's memory; every figure is the median.
// The user opens either list from a window that already shows the client:
// its graphics context, the kit's fonts, plugins and shaders are there. So
// both sides first show the same page of the kit's standard pieces (the
// page background, a header, a shaded card, icons and text in the kit's
// styles), then an empty window, and measure from there. --cold skips that
// page and counts the first page of a fresh process (window, context and
// all) instead.
// Then the history at its cap as the user opens it: the client program
// (bin/qel) on home against the local service (its own process on
// 127.0.0.1:18080, the port's machine-wide lock taken meanwhile), 200
// records of today in its files; the router pushes the page with the
// motion as shipped, and the figure runs from the push to the first frame
// presented once the first card shows; then back home and open again.
// --window-only measures only that, and the plain reference of 200 rows;
// QEL_BENCH_CLIENT=PROGRAM times another build of the client (an older one,
// say, side by side under the same load).
// Every figure is a median; the machine's load average is printed with it.
// A measurement that fails (a page that does not load, a first row that
// never shows, a client that does not start) ends the benchmark with a
// line beginning FAILED: and no figure.

#include "core/ui/theme.h"
#include "feature/history/connection_history_store.h"
#include "servers/servers_fixture.h"
#include "support/client_liveness.h"
#include "support/client_process.h"
#include "support/guest_session.h"
#include "support/screen_harness.h"
#include "support/service_process.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSortFilterProxyModel>
#include <QStringListModel>

#include <algorithm>
#include <cstdio>
#include <expected>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

using namespace qel;
using namespace qel::test;

namespace {

struct Figures {
    double openMs = 0;
    double keyMs = 0;
    double addedMb = 0;
};

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double sinceMs(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

bool visibleNamed(UiHarness& ui, const QString& name)
{
    QQuickItem* item = ui.find(name);
    return item && item->isVisible();
}

// With QEL_BENCH_PERF_CTL naming perf's control fifo (perf record --control
// fifo:PATH -D -1), only the opening is recorded, or only the keystroke with
// QEL_BENCH_PERF_KEY=1.
void perfControl(const char* command, bool key = false)
{
    static const QByteArray path = qgetenv("QEL_BENCH_PERF_CTL");
    if (path.isEmpty() || key != qEnvironmentVariableIsSet("QEL_BENCH_PERF_KEY"))
        return;
    QFile fifo(QString::fromLocal8Bit(path));
    if (fifo.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fifo.write(QByteArray(command) + '\n');
}

// A measurement that gave no figure, and why.
using Measured = std::expected<Figures, QString>;

// The QML warnings of the harness so far, as lines to print with a failure.
QString warningsOf(UiHarness& ui)
{
    const QStringList warnings = ui.takeWarnings();
    return warnings.isEmpty() ? QString() : QStringLiteral("\n") + warnings.join(u'\n');
}

// Presses one key into the focused field and waits for the frame that shows
// it; -1 when there is no such field.
double keystroke(UiHarness& ui, const QString& field)
{
    QQuickItem* item = ui.find(field);
    if (!item)
        return -1;
    item->forceActiveFocus();
    ui.settle();
    QElapsedTimer t;
    t.start();
    perfControl("enable", true);
    QTest::sendKeyEvent(QTest::Click, ui.window(), Qt::Key_unknown, QStringLiteral("1"), Qt::NoModifier);
    ui.settle();
    const double ms = sinceMs(t);
    perfControl("disable", true);
    return ms;
}

// Loads what load loads and measures until firstRow shows, then the
// keystroke into searchField when there is one.
const QByteArray kPriorPage = R"(
import QtQuick
import Qel.Ui
QelBackground {
    QelAppHeader { id: header; width: parent.width; title: "Home" }
    DropShadowBox { target: card; shadow: Theme.panelShadow; radius: card.radius }
    Rectangle {
        id: card
        x: 20; y: header.height + 20; width: parent.width - 40; height: 120
        radius: 24; color: Theme.surface; border.width: 1; border.color: Theme.border
        Column {
            x: 16; y: 16; spacing: 6
            Row {
                spacing: 8
                AppIcon { name: "globe"; size: 20 }
                Text { text: "Title"; font: Theme.title; color: Theme.textPrimary }
            }
            Text { text: "Body"; font: Theme.bodyStrong; color: Theme.textPrimary }
            Text { text: "Label"; font: Theme.label; color: Theme.textMuted }
        }
    }
}
)";

bool g_cold = false;

// The bound on a first row that is slow to show, which only a page that
// never shows it reaches.
constexpr int kFirstRowLimitMs = 60'000;

Measured opened(UiHarness& ui, const std::function<QQuickItem*()>& load, const QString& firstRow,
                const QString& searchField = {})
{
    if (!g_cold) {
        if (!ui.loadQml(kPriorPage))
            return std::unexpected(QStringLiteral("the page before the list did not load") + warningsOf(ui));
        // Both sides start from the same rest: the prior page gone (its
        // background texture freed) and an empty window, so the memory a
        // list adds is not offset by what the page before it gave back.
        if (!ui.loadQml("import QtQuick\nItem {}"))
            return std::unexpected(QStringLiteral("the empty window did not load") + warningsOf(ui));
    }
    ui.settle();
    malloc_trim(0);
    const double before = residentMb();
    QElapsedTimer t;
    t.start();
    Figures f;
    perfControl("enable");
    if (!load()) {
        perfControl("disable");
        return std::unexpected(QStringLiteral("the list's page did not load") + warningsOf(ui));
    }
    if (!ui.waitFor([&] { return visibleNamed(ui, firstRow); }, kFirstRowLimitMs)) {
        perfControl("disable");
        return std::unexpected(QStringLiteral("the page loaded, but its first row (%1) did not show within %2 s")
                                   .arg(firstRow)
                                   .arg(kFirstRowLimitMs / 1000) +
                               warningsOf(ui));
    }
    ui.settle();
    f.openMs = sinceMs(t);
    perfControl("disable");
    f.addedMb = residentMb() - before;
    if (!searchField.isEmpty()) {
        f.keyMs = keystroke(ui, searchField);
        if (f.keyMs < 0)
            return std::unexpected(QStringLiteral("the list has no %1 to type into").arg(searchField) + warningsOf(ui));
    }
    ui.takeWarnings();
    return f;
}

const QByteArray kReference = R"(
import QtQuick
Item {
    required property var lines
    required property var filter
    TextInput { objectName: "searchField"; width: parent.width; height: 30; onTextChanged: parent.filter.setFilterFixedString(text) }
    ListView {
        y: 30; width: parent.width; height: parent.height - 30; clip: true
        model: parent.lines
        delegate: Text { objectName: "row_" + index; required property int index; required property string display; height: 54; text: display }
    }
}
)";

Measured reference(int rows, bool search)
{
    UiHarness ui;
    QStringList names;
    for (int i = 0; i < rows; ++i)
        names << QStringLiteral("Line %1").arg(i);
    QStringListModel model(names);
    QSortFilterProxyModel filter;
    filter.setSourceModel(&model);
    const auto load = [&] {
        return ui.loadQml(kReference, {{QStringLiteral("lines"), QVariant::fromValue<QObject*>(&filter)},
                                       {QStringLiteral("filter"), QVariant::fromValue<QObject*>(&filter)}});
    };
    return opened(ui, load, QStringLiteral("row_0"), search ? QStringLiteral("searchField") : QString());
}

Measured servers(int lines)
{
    ServersFixture fixture;
    fixture.container.overrideWith(reduceMotionProvider, [](Ref&) { return new ValueHolder<bool>(true); });
    api::Json list = api::Json::array();
    for (int i = 0; i < lines; ++i)
        list.push_back({{"line_id", QStringLiteral("L%1").arg(i).toStdString()},
                        {"name", "vip"},
                        {"iso_code", i % 2 ? "DE" : "JP"},
                        {"country", QStringLiteral("Line %1").arg(i).toStdString()},
                        {"group", 100}});
    fixture.service.world().data()["lines"] = list;
    // The lines are there before the list opens, as after home loaded them.
    fixture.openLoaded();
    UiHarness ui(fixture.container);
    return opened(ui, [&] { return ui.load(QStringLiteral("qrc:/qt/qml/Qel/Servers/ServersPage.qml")); },
                  QStringLiteral("lineRow_0"), QStringLiteral("searchField"));
}

// Record i of the history, started (i + 1) x 5 s before nowMs and 4 s long:
// the cap's worth of them all fall on today.
ConnectionRecord historyRecord(qint64 nowMs, int i)
{
    ConnectionRecord r;
    r.countryName = r.englishName = QStringLiteral("Line %1").arg(i);
    r.isoCode = i % 2 ? QStringLiteral("DE") : QStringLiteral("JP");
    r.start = QDateTime::fromMSecsSinceEpoch(nowMs - qint64(i + 1) * 5000);
    r.end = r.start.addSecs(4);
    r.lineName = QStringLiteral("Frankfurt");
    r.group = 100;
    r.mode = QStringLiteral("smart");
    return r;
}

Measured history(int records)
{
    UiHarness ui;
    const qint64 now = ui.clock().nowMs();
    ui.container().overrideWith(connectionHistoryProvider, [records, now](Ref&) {
        auto* store = new ConnectionHistoryStore(nullptr);
        for (int i = records - 1; i >= 0; --i)
            store->add(historyRecord(now, i));
        return store;
    });
    ui.container().read(connectionHistoryProvider);
    return opened(ui, [&] { return ui.load(QStringLiteral("qrc:/qt/qml/Qel/History/HistoryPage.qml")); },
                  QStringLiteral("recordName"));
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(f.readAll().split(' ').mid(0, 3).join(' '));
}

// Runs `--one what size` runs times and takes the medians; the reason when
// a run gave no figures.
Measured measured(const QString& what, int size, int runs)
{
    std::vector<double> open, key, added;
    for (int i = 0; i < runs; ++i) {
        QProcess one;
        one.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList oneArgs{QStringLiteral("--one"), what, QString::number(size)};
        if (g_cold)
            oneArgs << QStringLiteral("--cold");
        one.start(QCoreApplication::applicationFilePath(), oneArgs);
        if (!one.waitForFinished(600'000)) {
            one.kill();
            one.waitForFinished();
            return std::unexpected(QStringLiteral("run %1 did not end within 10 minutes").arg(i + 1));
        }
        if (one.exitStatus() != QProcess::NormalExit || one.exitCode() != 0)
            return std::unexpected(QStringLiteral("run %1 failed (%2)")
                                       .arg(i + 1)
                                       .arg(one.exitStatus() == QProcess::NormalExit
                                                ? QStringLiteral("exit code %1").arg(one.exitCode())
                                                : QStringLiteral("crashed")));
        const QList<QByteArray> parts = one.readAllStandardOutput().trimmed().split(' ');
        if (parts.size() != 3)
            return std::unexpected(QStringLiteral("run %1 printed no figures").arg(i + 1));
        open.push_back(parts[0].toDouble());
        key.push_back(parts[1].toDouble());
        added.push_back(parts[2].toDouble());
    }
    return Figures{median(open), median(key), median(added)};
}

// Prints why a figure is missing; the benchmark stops there.
int failed(const QString& figure, const QString& why)
{
    std::fflush(stdout);
    std::fprintf(stderr, "FAILED: no figure for %s: %s\n", qPrintable(figure), qPrintable(why));
    return 1;
}

// ---- the history through the client's window -------------------------------

// The machine-wide lock of a fixed loopback port, which every test and
// benchmark that takes the port holds meanwhile (not passed on to the
// processes started under it).
class PortLock {
public:
    explicit PortLock(quint16 port)
        : m_fd(::open(qPrintable(QStringLiteral("/tmp/qel-test-port-%1.lock").arg(port)), O_RDWR | O_CREAT | O_CLOEXEC, 0666))
    {
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            std::fprintf(stderr, "waiting for the lock of port %u\n", unsigned(port));
            if (::flock(m_fd, LOCK_EX) != 0) {
                ::close(m_fd);
                m_fd = -1;
            }
        }
    }
    ~PortLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool held() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Asks every millisecond or so until the condition holds; false after the
// limit or once the client is gone.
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

// One opening: to the push's answer (the window's thread has made the
// page by then) and to the first frame showing its first card.
struct WindowOpen {
    double pushedMs = 0;
    double shownMs = 0;
};

struct WindowOpens {
    WindowOpen first;
    WindowOpen again;
};

// The client's last lines, to print with a failure.
QString clientTail(test::ClientProcess& client)
{
    return QStringLiteral("\n") + QString::fromUtf8(client.output().right(3000));
}

// Pushes the history from home and times it to the first frame presented
// once its first card shows; back on home afterwards.
std::expected<WindowOpen, QString> openHistoryOnce(test::ClientProcess& client)
{
    const auto frames = [&] {
        return client.send({{QStringLiteral("frames"), true}}).value(QStringLiteral("frames")).toDouble(-1);
    };
    if (frames() < 0)
        return std::unexpected(QStringLiteral("the client counts no frames: ") + client.lastError());
    QElapsedTimer t;
    t.start();
    const QJsonObject pushed = client.send({{QStringLiteral("singleton"), QStringLiteral("Qel.Router/Navigation")},
                                            {QStringLiteral("call"), QStringLiteral("push")},
                                            {QStringLiteral("arg"), QStringLiteral("/history")}});
    if (!pushed.value(QStringLiteral("ok")).toBool())
        return std::unexpected(QStringLiteral("the router took no push: ") + client.lastError());
    WindowOpen open;
    open.pushedMs = double(t.nsecsElapsed()) / 1e6;
    if (!pollUntil(client, [&] { return client.visible(QStringLiteral("recordName")); }, kFirstRowLimitMs))
        return std::unexpected(QStringLiteral("the history's first card (recordName) did not show within %1 s")
                                   .arg(kFirstRowLimitMs / 1000) +
                               clientTail(client));
    const double shownAt = frames();
    if (!pollUntil(client, [&] { return frames() > shownAt; }, 10'000))
        return std::unexpected(QStringLiteral("no frame came after the history's first card showed"));
    open.shownMs = double(t.nsecsElapsed()) / 1e6;
    const auto still = [&] { return !client.get(QStringLiteral("routerView"), QStringLiteral("busy")).toBool(); };
    if (!client.waitUntil(still, 20'000) || !client.click(QStringLiteral("headerBack")) ||
        !client.waitUntil([&] { return client.routePath() == QStringLiteral("/") && still(); }, 20'000))
        return std::unexpected(QStringLiteral("the history did not go back home: ") + client.lastError());
    return open;
}

std::expected<WindowOpens, QString> windowRun(const QString& base, int records)
{
    test::ClientProcess client;
    bool written = false;
    const bool stored = test::storeSession(client.supportDir(), base, [&](ProviderContainer& c, PreferencesStore& prefs) {
        const auto user = test::await(signInAsGuest(c));
        if (!user)
            return false;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        QList<ConnectionRecord> list;
        for (int i = 0; i < records; ++i)
            list.append(historyRecord(now, i));
        written = test::await(prefs.setString(ConnectionHistoryStore::key(user->userId), ConnectionHistoryStore::encode(list)));
        return written;
    });
    if (!stored)
        return std::unexpected(written ? QStringLiteral("no guest session from ") + base
                                       : QStringLiteral("no guest session or history written from ") + base);
    QProcessEnvironment env;
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    const QString program = qEnvironmentVariable("QEL_BENCH_CLIENT", QStringLiteral(QEL_CLIENT));
    if (!client.start(program, env))
        return std::unexpected(QStringLiteral("the client did not start") + clientTail(client));
    const auto still = [&] {
        return !client.visible(QStringLiteral("splashCurtain")) &&
               !client.get(QStringLiteral("routerView"), QStringLiteral("busy")).toBool();
    };
    if (!client.waitFor(QStringLiteral("homePage"), 60'000) || !client.waitUntil(still, 20'000))
        return std::unexpected(QStringLiteral("the client never showed home") + clientTail(client));
    // Home's own start (its lists and figures arriving) over before the push.
    QTest::qWait(3000);
    if (const QString why = test::clientNotLive(client, test::ClientPlace::windowShown); !why.isEmpty())
        return std::unexpected(why + clientTail(client));
    WindowOpens out;
    const auto first = openHistoryOnce(client);
    if (!first)
        return std::unexpected(QStringLiteral("first open: ") + first.error());
    QTest::qWait(1000);
    const auto again = openHistoryOnce(client);
    if (!again)
        return std::unexpected(QStringLiteral("second open: ") + again.error());
    if (const QString why = test::clientNotLive(client, test::ClientPlace::windowShown); !why.isEmpty())
        return std::unexpected(why + clientTail(client));
    return WindowOpens{*first, *again};
}

// The history at its cap through the client's window, next to the plain
// reference of as many rows.
int windowFigures(int runs)
{
    const int records = ConnectionHistoryStore::kMaxRecords;
    const QString figure = QStringLiteral("the history of %1 records through the window").arg(records);
    const auto ref = measured(QStringLiteral("reference"), records, runs);
    if (!ref)
        return failed(QStringLiteral("the reference of %1 rows").arg(records), ref.error());
    PortLock lock(test::kServicePort);
    if (!lock.held())
        return failed(figure, QStringLiteral("cannot take the lock of port 18080"));
    // A suite that held the lock before may still be letting its service go.
    QElapsedTimer freed;
    freed.start();
    while (test::portListening(test::kServicePort) && freed.elapsed() < 30'000)
        QTest::qWait(500);
    test::ServiceProcess service;
    if (!service.start(QStringLiteral(QEL_SERVICE_PATH), {QStringLiteral("--port"), QStringLiteral("18080")}))
        return failed(figure, QStringLiteral("the local service cannot listen on 127.0.0.1:18080"));
    const QString base = QStringLiteral("http://127.0.0.1:18080");
    std::vector<double> first, firstPushed, again, againPushed;
    for (int i = 0; i < runs; ++i) {
        const auto r = windowRun(base, records);
        if (!r)
            return failed(figure, QStringLiteral("run %1: ").arg(i + 1) + r.error());
        first.push_back(r->first.shownMs);
        firstPushed.push_back(r->first.pushedMs);
        again.push_back(r->again.shownMs);
        againPushed.push_back(r->again.pushedMs);
        std::printf("history window run %d: open %.1f ms (push answered after %.1f), open again %.1f ms (%.1f) "
                    "(load %s)\n",
                    i + 1, r->first.shownMs, r->first.pushedMs, r->again.shownMs, r->again.pushedMs,
                    qPrintable(loadAverage()));
        std::fflush(stdout);
    }
    std::printf("history %d records through the window, pushed from home: open %.1f ms (push answered after %.1f), "
                "open again %.1f ms (%.1f); plain reference %.1f ms (load %s)\n",
                records, median(first), median(firstPushed), median(again), median(againPushed), ref->openMs,
                qPrintable(loadAverage()));
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    g_cold = args.contains(QStringLiteral("--cold"));
    if (args.value(1) == u"--one") {
        const QString what = args.value(2);
        const int size = args.value(3).toInt();
        const Measured f = what == u"servers"           ? servers(size)
                           : what == u"history"         ? history(size)
                           : what == u"reference-key"   ? reference(size, true)
                                                        : reference(size, false);
        if (!f) {
            std::fprintf(stderr, "FAILED: %s %d: %s\n", qPrintable(what), size, qPrintable(f.error()));
            return 1;
        }
        std::printf("%.1f %.1f %.1f\n", f->openMs, f->keyMs, f->addedMb);
        return 0;
    }
    const int runs = std::max(1, args.value(args.indexOf(QStringLiteral("--runs")) + 1).toInt());
    std::printf("load average at the start: %s\n", qPrintable(loadAverage()));
    if (args.contains(QStringLiteral("--window-only")))
        return windowFigures(runs);
    std::printf("%-22s %10s %10s %12s %12s %10s %10s\n", "", "open ms", "ref ms", "key ms", "ref key ms", "+MB", "ref +MB");
    for (const int lines : {50, 500, 5000}) {
        const auto ours = measured(QStringLiteral("servers"), lines, runs);
        if (!ours)
            return failed(QStringLiteral("the server list of %1 lines").arg(lines), ours.error());
        const auto ref = measured(QStringLiteral("reference-key"), lines, runs);
        if (!ref)
            return failed(QStringLiteral("the reference of %1 rows").arg(lines), ref.error());
        std::printf("server list %5d lines %10.1f %10.1f %12.1f %12.1f %10.1f %10.1f\n", lines, ours->openMs, ref->openMs,
                    ours->keyMs, ref->keyMs, ours->addedMb, ref->addedMb);
        std::fflush(stdout);
    }
    for (const int records : {10, 200}) {
        const auto ours = measured(QStringLiteral("history"), records, runs);
        if (!ours)
            return failed(QStringLiteral("the history of %1 records").arg(records), ours.error());
        const auto ref = measured(QStringLiteral("reference"), records, runs);
        if (!ref)
            return failed(QStringLiteral("the reference of %1 rows").arg(records), ref.error());
        std::printf("history %5d records   %10.1f %10.1f %12s %12s %10.1f %10.1f\n", records, ours->openMs, ref->openMs, "-",
                    "-", ours->addedMb, ref->addedMb);
        std::fflush(stdout);
    }
    std::printf("load average at the end: %s\n", qPrintable(loadAverage()));
    return windowFigures(runs);
}
