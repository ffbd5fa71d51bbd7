// The server list and the usage history at real sizes, each against a
// reference window measured side by side in the same run: a ListView of the
// same number of plain text rows over a string model, with a fixed-string
// filter for the keystroke. Run it under a display (e.g. scripts/test_env.sh):
//   bench_lists [--runs 5] [--cold]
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

#include "core/ui/theme.h"
#include "feature/history/connection_history_store.h"
#include "servers/servers_fixture.h"
#include "support/screen_harness.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSortFilterProxyModel>
#include <QStringListModel>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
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

// Presses one key into the focused field and waits for the frame that shows it.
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

Figures opened(UiHarness& ui, const std::function<QQuickItem*()>& load, const QString& firstRow,
               const QString& searchField = {})
{
    if (!g_cold) {
        if (!ui.loadQml(kPriorPage))
            return {};
        // Both sides start from the same rest: the prior page gone (its
        // background texture freed) and an empty window, so the memory a
        // list adds is not offset by what the page before it gave back.
        if (!ui.loadQml("import QtQuick\nItem {}"))
            return {};
    }
    ui.settle();
    malloc_trim(0);
    const double before = residentMb();
    QElapsedTimer t;
    t.start();
    Figures f;
    perfControl("enable");
    if (!load())
        return f;
    ui.waitFor([&] { return visibleNamed(ui, firstRow); }, 120'000);
    ui.settle();
    f.openMs = sinceMs(t);
    perfControl("disable");
    f.addedMb = residentMb() - before;
    if (!searchField.isEmpty())
        f.keyMs = keystroke(ui, searchField);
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

Figures reference(int rows, bool search)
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

Figures servers(int lines)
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

Figures history(int records)
{
    UiHarness ui;
    const qint64 now = ui.clock().nowMs();
    ui.container().overrideWith(connectionHistoryProvider, [records, now](Ref&) {
        auto* store = new ConnectionHistoryStore(nullptr);
        for (int i = records - 1; i >= 0; --i) {
            ConnectionRecord r;
            r.countryName = r.englishName = QStringLiteral("Line %1").arg(i);
            r.isoCode = i % 2 ? QStringLiteral("DE") : QStringLiteral("JP");
            r.start = QDateTime::fromMSecsSinceEpoch(now - qint64(i + 1) * 5000);
            r.end = r.start.addSecs(4);
            r.lineName = QStringLiteral("Frankfurt");
            r.group = 100;
            r.mode = QStringLiteral("smart");
            store->add(r);
        }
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

// Runs `--one what size` runs times and takes the medians.
Figures measured(const QString& what, int size, int runs)
{
    std::vector<double> open, key, added;
    for (int i = 0; i < runs; ++i) {
        QProcess one;
        one.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList oneArgs{QStringLiteral("--one"), what, QString::number(size)};
        if (g_cold)
            oneArgs << QStringLiteral("--cold");
        one.start(QCoreApplication::applicationFilePath(), oneArgs);
        one.waitForFinished(600'000);
        const QList<QByteArray> parts = one.readAllStandardOutput().trimmed().split(' ');
        if (parts.size() != 3) {
            std::fprintf(stderr, "%s %d: no figures\n", qPrintable(what), size);
            continue;
        }
        open.push_back(parts[0].toDouble());
        key.push_back(parts[1].toDouble());
        added.push_back(parts[2].toDouble());
    }
    return {median(open), median(key), median(added)};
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
        const Figures f = what == u"servers"           ? servers(size)
                          : what == u"history"         ? history(size)
                          : what == u"reference-key"   ? reference(size, true)
                                                       : reference(size, false);
        std::printf("%.1f %.1f %.1f\n", f.openMs, f.keyMs, f.addedMb);
        return 0;
    }
    const int runs = std::max(1, args.value(args.indexOf(QStringLiteral("--runs")) + 1).toInt());
    std::printf("%-22s %10s %10s %12s %12s %10s %10s\n", "", "open ms", "ref ms", "key ms", "ref key ms", "+MB", "ref +MB");
    for (const int lines : {50, 500, 5000}) {
        const Figures ours = measured(QStringLiteral("servers"), lines, runs);
        const Figures ref = measured(QStringLiteral("reference-key"), lines, runs);
        std::printf("server list %5d lines %10.1f %10.1f %12.1f %12.1f %10.1f %10.1f\n", lines, ours.openMs, ref.openMs,
                    ours.keyMs, ref.keyMs, ours.addedMb, ref.addedMb);
        std::fflush(stdout);
    }
    for (const int records : {10, 200}) {
        const Figures ours = measured(QStringLiteral("history"), records, runs);
        const Figures ref = measured(QStringLiteral("reference"), records, runs);
        std::printf("history %5d records   %10.1f %10.1f %12s %12s %10.1f %10.1f\n", records, ours.openMs, ref.openMs, "-",
                    "-", ours.addedMb, ref.addedMb);
        std::fflush(stdout);
    }
    return 0;
}
