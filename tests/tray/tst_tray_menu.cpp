// The tray menu as plain values: every item per connection status with its
// key, text, type, tick and enabled state; the connectivity label; the
// speed text; the line groups in English and Chinese; the node label.

#include "core/localization/app_locale.h"
#include "feature/desktop/tray/tray_menu.h"
#include "gen/translations.h"
#include "tray/tray_fixture.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;

// Both enums are columns of data tables here, which QTest stores as meta types. The macros have to
// stand at global scope, before the first use.
Q_DECLARE_METATYPE(qel::ConnectionStatus::Kind)
Q_DECLARE_METATYPE(qel::GroupLevel)

namespace {

// One line per item: key (or "-"), type, "label", then ticked / disabled;
// submenu items indented below their submenu.
QStringList describe(const QList<TrayMenuItem>& menu, const QString& indent = {})
{
    // Indexed with the number of the item type, so the names must stand in the order of
    // TrayMenuItemType. A type added in the middle would shift the names after it, and one added
    // at the end needs a fifth name.
    static const char* types[] = {"normal", "checkbox", "separator", "submenu"};
    QStringList out;
    for (const TrayMenuItem& i : menu) {
        QString s = indent + i.key.value_or(QStringLiteral("-")) + u' ' + QLatin1String(types[int(i.type)]);
        // Separators are written without a text, so "- separator" is their whole line.
        if (i.type != TrayMenuItemType::separator)
            s += QStringLiteral(" \"%1\"").arg(i.label);
        if (i.ticked)
            s += QStringLiteral(" ticked");
        if (i.disabled)
            s += QStringLiteral(" disabled");
        // The item goes in before its submenu, so that a parent stands above its children.
        out << s;
        // Each level adds two spaces, which keeps an item inside a submenu from matching the same
        // item at the top.
        out << describe(i.submenu, indent + QStringLiteral("  "));
    }
    return out;
}

// The tables hold a plain Kind, and this turns it into a status. There is no default branch, so a
// compiler can warn about a Kind without a case; disconnected leaves the switch and is returned at
// the end.
ConnectionStatus statusOf(ConnectionStatus::Kind kind)
{
    switch (kind) {
    case ConnectionStatus::Kind::connected:
        return ConnectionStatus::connected();
    case ConnectionStatus::Kind::connecting:
        return ConnectionStatus::connecting();
    case ConnectionStatus::Kind::disconnecting:
        return ConnectionStatus::disconnecting();
    case ConnectionStatus::Kind::disconnected:
        break;
    }
    return ConnectionStatus::disconnected();
}

// The common starting point of the menu tests: global routing, Japan chosen by hand, one group
// with two lines, a delay of 120 ms and the speed view on. A test changes just the fields it is
// about. The node label stays unset.
TrayViewState englishView(ConnectionStatus status)
{
    TrayViewState v;
    // The view keeps only a pointer, so the translations have to outlive it.
    v.translations = &translations(AppLocale::en);
    v.status = std::move(status);
    v.routeMode = ConnectionMode::global;
    // isAuto, the server label and the ticked line are separate fields. They are set by hand to
    // agree with each other, so a test that changes one has to change the others too.
    v.isAuto = false;
    v.serverLabel = QStringLiteral("Japan");
    v.lineGroups = {TrayLineGroup{QStringLiteral("Free"),
                                  {TrayLine{QStringLiteral("line:0:0"), QStringLiteral("Japan"), true},
                                   TrayLine{QStringLiteral("line:0:1"), QStringLiteral("United States"), false}}}};
    v.delayMs = 120;
    v.speedView = true;
    return v;
}

}  // namespace

// Calls the menu functions directly on values built in each test, without a tray, a clock or a
// TrayFixture. From the fixture header it takes only line, twoGroups and findItem. The expected
// texts are complete, so a changed wording, order or tick shows up as a difference in a readable
// list.
class TrayMenuTest : public QObject {
    Q_OBJECT
private slots:
    // All four rows start from the same view, so the differences between the lists come from the
    // status alone, apart from the node label that menuPerStatus adds while connected.
    void menuPerStatus_data()
    {
        QTest::addColumn<ConnectionStatus::Kind>("kind");
        QTest::addColumn<QStringList>("expected");
        // The one status in which every choice can be used: the toggle is ticked and names the
        // node, and the connectivity test is enabled. Only the group title "Free" is disabled, as
        // it is a heading and not a choice.
        QTest::newRow("connected") << ConnectionStatus::Kind::connected
                                   << QStringList{
                                          "open normal \"Open QEL\"",
                                          "toggle checkbox \"Connected: VIP Japan 42\" ticked",
                                          "- separator",
                                          "- submenu \"Routing: Global\"",
                                          "  route:smart checkbox \"Smart\"",
                                          "  route:global checkbox \"Global\" ticked",
                                          "- submenu \"Server: Japan\"",
                                          "  line:auto checkbox \"Auto select\"",
                                          "  - separator",
                                          "  - normal \"Free\" disabled",
                                          "  line:0:0 checkbox \"Japan\" ticked",
                                          "  line:0:1 checkbox \"United States\"",
                                          "connectivity normal \"Connectivity test: 120 ms\"",
                                          "- separator",
                                          "speedView checkbox \"Show speed in menu bar\" ticked",
                                          "- separator",
                                          "quit normal \"Quit QEL\"",
                                      };
        // While the state changes, the toggle turns from a checkbox into a plain disabled text,
        // and routes, lines and the connectivity test are disabled too. Ticks stay visible. Open,
        // the speed view, quit and the two submenu heads remain enabled, so the settings can still
        // be looked at.
        QTest::newRow("connecting") << ConnectionStatus::Kind::connecting
                                    << QStringList{
                                           "open normal \"Open QEL\"",
                                           "toggle normal \"Connecting\" disabled",
                                           "- separator",
                                           "- submenu \"Routing: Global\"",
                                           "  route:smart checkbox \"Smart\" disabled",
                                           "  route:global checkbox \"Global\" ticked disabled",
                                           "- submenu \"Server: Japan\"",
                                           "  line:auto checkbox \"Auto select\" disabled",
                                           "  - separator",
                                           "  - normal \"Free\" disabled",
                                           "  line:0:0 checkbox \"Japan\" ticked disabled",
                                           "  line:0:1 checkbox \"United States\" disabled",
                                           "connectivity normal \"Connectivity test: 120 ms\" disabled",
                                           "- separator",
                                           "speedView checkbox \"Show speed in menu bar\" ticked",
                                           "- separator",
                                           "quit normal \"Quit QEL\"",
                                       };
        // Differs from connecting in the text of the toggle and in nothing else.
        QTest::newRow("disconnecting") << ConnectionStatus::Kind::disconnecting
                                       << QStringList{
                                              "open normal \"Open QEL\"",
                                              "toggle normal \"Disconnecting\" disabled",
                                              "- separator",
                                              "- submenu \"Routing: Global\"",
                                              "  route:smart checkbox \"Smart\" disabled",
                                              "  route:global checkbox \"Global\" ticked disabled",
                                              "- submenu \"Server: Japan\"",
                                              "  line:auto checkbox \"Auto select\" disabled",
                                              "  - separator",
                                              "  - normal \"Free\" disabled",
                                              "  line:0:0 checkbox \"Japan\" ticked disabled",
                                              "  line:0:1 checkbox \"United States\" disabled",
                                              "connectivity normal \"Connectivity test: 120 ms\" disabled",
                                              "- separator",
                                              "speedView checkbox \"Show speed in menu bar\" ticked",
                                              "- separator",
                                              "quit normal \"Quit QEL\"",
                                          };
        // Routes and lines can be chosen before a connect. The connectivity test is disabled,
        // though its label still shows the last 120 ms.
        QTest::newRow("disconnected") << ConnectionStatus::Kind::disconnected
                                      << QStringList{
                                             "open normal \"Open QEL\"",
                                             "toggle checkbox \"Connect\"",
                                             "- separator",
                                             "- submenu \"Routing: Global\"",
                                             "  route:smart checkbox \"Smart\"",
                                             "  route:global checkbox \"Global\" ticked",
                                             "- submenu \"Server: Japan\"",
                                             "  line:auto checkbox \"Auto select\"",
                                             "  - separator",
                                             "  - normal \"Free\" disabled",
                                             "  line:0:0 checkbox \"Japan\" ticked",
                                             "  line:0:1 checkbox \"United States\"",
                                             "connectivity normal \"Connectivity test: 120 ms\" disabled",
                                             "- separator",
                                             "speedView checkbox \"Show speed in menu bar\" ticked",
                                             "- separator",
                                             "quit normal \"Quit QEL\"",
                                         };
    }
    void menuPerStatus()
    {
        QFETCH(ConnectionStatus::Kind, kind);
        QFETCH(QStringList, expected);
        TrayViewState view = englishView(statusOf(kind));
        const ConnectionStatus status = view.status;
        // The builder shows a node label only where the snapshot has one.
        if (status.isConnected())
            view.nodeLabel = QStringLiteral("VIP Japan 42");
        const QList<TrayMenuItem> menu = buildTrayMenu(view);
        // Compares the whole list, so the order and nesting of the items count as much as their
        // texts.
        QCOMPARE(describe(menu), expected);

        // Ids are generated, one per item, all different.
        QSet<int> ids;
        // A std::function captured by reference, because the lambda has to call itself for the
        // submenus.
        std::function<void(const QList<TrayMenuItem>&)> collect = [&](const QList<TrayMenuItem>& items) {
            for (const TrayMenuItem& i : items) {
                ids.insert(i.id);
                collect(i.submenu);
            }
        };
        collect(menu);
        // describe writes one line per item, submenu items included, so the expected list has as
        // many lines as the menu has items: 17. The set drops repeated ids, so two items sharing
        // one would leave 16.
        QCOMPARE(ids.size(), int(expected.size()));
        QVERIFY(!ids.contains(0));
    }

    // Two fallbacks of the connected menu: what the toggle says without a node, and how the speed
    // item looks when it is off.
    void connectedWithoutNodeAndSpeedViewOff()
    {
        TrayViewState view = englishView(ConnectionStatus::connected());
        view.speedView = false;
        const QList<TrayMenuItem> menu = buildTrayMenu(view);
        // Without a node label the status word takes its place, hence the double "Connected".
        // describe expects a menu, so the one item is wrapped in a list.
        QCOMPARE(describe({*findItem(menu, "toggle")}), QStringList{"toggle checkbox \"Connected: Connected\" ticked"});
        // Turned off, the item loses its tick but stays enabled, as it is the way to turn the view
        // on again.
        QCOMPARE(describe({*findItem(menu, "speedView")}), QStringList{"speedView checkbox \"Show speed in menu bar\""});
    }

    // With no groups to show, the submenu keeps the automatic choice, so it is never empty.
    void serverSubmenuWhileLoadingOrEmpty_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QStringList>("expected");
        // The loading text is a disabled item below a separator, in the place where the groups
        // will appear.
        QTest::newRow("loading") << true
                                 << QStringList{"- submenu \"Server: Auto select\"", "  line:auto checkbox \"Auto select\" ticked",
                                                "  - separator", "  - normal \"Loading...\" disabled"};
        // The separator goes as well, because nothing would follow it.
        QTest::newRow("empty or failed") << false
                                         << QStringList{"- submenu \"Server: Auto select\"",
                                                        "  line:auto checkbox \"Auto select\" ticked"};
    }
    void serverSubmenuWhileLoadingOrEmpty()
    {
        QFETCH(bool, loading);
        QFETCH(QStringList, expected);
        TrayViewState view = englishView(ConnectionStatus::disconnected());
        // englishView has Japan chosen by hand and one group filled in; the next lines undo both
        // so that the fields agree again.
        view.isAuto = true;
        view.serverLabel = QStringLiteral("Auto select");
        view.lineGroups.clear();
        view.linesLoading = loading;
        // The server submenu has no key for findItem to look for, so it is taken by its place, the
        // fifth item.
        QCOMPARE(describe({buildTrayMenu(view).at(4)}), expected);
    }

    // The rows run through the order of the rules: a running test first, then no usable delay,
    // then the timeout, then the number.
    void connectivityLabel_data()
    {
        QTest::addColumn<qint64>("delay");
        QTest::addColumn<bool>("testing");
        QTest::addColumn<QString>("label");
        // The known delay of 120 ms is not shown while a new test runs.
        QTest::newRow("testing wins") << qint64(120) << true << "Connectivity test: Testing…";
        // Zero and negative delays both count as not measured and leave the bare label without a
        // colon.
        QTest::newRow("no delay") << qint64(0) << false << "Connectivity test";
        QTest::newRow("negative") << qint64(-1) << false << "Connectivity test";
        QTest::newRow("1") << qint64(1) << false << "Connectivity test: 1 ms";
        // The largest delay that is still shown as a number; 6000 itself already counts as a
        // timeout.
        QTest::newRow("5999") << qint64(5999) << false << "Connectivity test: 5999 ms";
        QTest::newRow("6000 times out") << qint64(6000) << false << "Connectivity test: Timeout";
    }
    void connectivityLabel()
    {
        QFETCH(qint64, delay);
        QFETCH(bool, testing);
        QFETCH(QString, label);
        // Connected, because in any other status the item is disabled whatever the test is doing.
        TrayViewState view = englishView(ConnectionStatus::connected());
        view.delayMs = delay;
        view.isTestingDelay = testing;
        QCOMPARE(trayDelayText(view), label);
        // While connected the item is enabled except during a test.
        QCOMPARE(findItem(buildTrayMenu(view), "connectivity")->disabled, testing);
    }

    // The rows sit at the edges between the units and at values that are no proper rate.
    void speedText_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("text");
        // A rate below zero is shown as zero and not with a minus sign.
        QTest::newRow("negative") << -5.0 << "0B/s";
        QTest::newRow("0") << 0.0 << "0B/s";
        // Halves go up. Rounding to the nearest even number would give 0 here.
        QTest::newRow("half rounds up") << 0.5 << "1B/s";
        QTest::newRow("1023.4") << 1023.4 << "1023B/s";
        // The unit is chosen from the exact rate. 1023.6 is below 1024 and so stays in bytes, and
        // only then is it rounded to 1024, which is why the text is not "1.0K/s".
        QTest::newRow("unit before rounding") << 1023.6 << "1024B/s";
        QTest::newRow("1024") << 1024.0 << "1.0K/s";
        QTest::newRow("1536") << 1536.0 << "1.5K/s";
        // The same rule one unit higher: 1048575 is below 1048576 and stays in K, and 1048575 /
        // 1024 = 1023.999 becomes 1024.0 with one decimal.
        QTest::newRow("just under a MB") << 1048575.0 << "1024.0K/s";
        QTest::newRow("1048576") << 1048576.0 << "1.0M/s";
        // Every ordering comparison with NaN is false, so a check for rates below zero would not
        // catch it by itself.
        QTest::newRow("not a number") << qQNaN() << "0B/s";
    }
    void speedText()
    {
        QFETCH(double, rate);
        QFETCH(QString, text);
        // The result has no arrow; the speed titles in the controller test show it added behind
        // this text.
        QCOMPARE(formatTraySpeed(rate), text);
    }

    // Each expected text is one group: its title, then the lines with their key, their label and
    // perhaps a tick.
    void lineGroups_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<bool>("manualVipJapan");
        QTest::addColumn<QStringList>("expected");
        // The second group of twoGroups has a title of blanks only, so its level number takes the
        // place of the title: "#100" for VIP.
        QTest::newRow("English, automatic")
            << false << false
            << QStringList{"Free: line:0:0 Japan, line:0:1 United States", "#100: line:1:0 Japan"};
        // Japan is in both groups, but only the VIP one is ticked, so a line has to match in level
        // and in country code. The group titles do not change with the language.
        QTest::newRow("Chinese, VIP Japan chosen")
            << true << true << QStringList{"Free: line:0:0 日本, line:0:1 美国", "#100: line:1:0 日本 ticked"};
    }
    void lineGroups()
    {
        QFETCH(bool, chinese);
        QFETCH(bool, manualVipJapan);
        QFETCH(QStringList, expected);
        // An empty group is not shown and takes no number.
        QList<CountryListV2Item> list = twoGroups();
        // Put between the two groups on purpose. If an empty group took a number, the VIP line
        // would get the key line:2:0 and not the expected line:1:0.
        list.insert(1, CountryListV2Item{QStringLiteral("Empty"), GroupLevel::superVip, {}});
        // The stored line has no id: it is the same line as any of its level and code.
        const ServerSelection::Ptr selection = manualVipJapan
                                                   ? ServerSelection::manual(line("", "", "JP", GroupLevel::vip))
                                                   : ServerSelection::automatic();
        // One call gives both halves: the groups for the menu and the map that leads from a
        // clicked key back to its line. Building them together keeps the keys in step.
        const auto [groups, byKey] = trayLineGroups(CountrysState::success(list), *selection, chinese);
        QStringList got;
        for (const TrayLineGroup& g : groups) {
            QStringList items;
            for (const TrayLine& l : g.lines)
                items << l.key + u' ' + l.label + (l.ticked ? QStringLiteral(" ticked") : QString());
            got << g.title + QStringLiteral(": ") + items.join(QStringLiteral(", "));
        }
        QCOMPARE(got, expected);
        // The map holds the line from the list with its id 21, even in the row where the selection
        // was stored without one.
        QCOMPARE(byKey.value("line:1:0").lineId, QStringLiteral("21"));
        // Two free lines and one VIP line. The automatic item is not a line and has no entry.
        QCOMPARE(byKey.size(), 3);

        // Only a successful load gives groups; each other state, an error included, gives an empty
        // list and no failure.
        for (const CountrysState& notLoaded :
             {CountrysState::none(), CountrysState::loading(), CountrysState::empty(),
              CountrysState::error(ResponseFailure::api(-1, "offline"))})
            QVERIFY(trayLineGroups(notLoaded, *selection, chinese).first.isEmpty());
    }

    // The label is made of level name, country and node id, and the level name is the part that
    // may be absent.
    void nodeLabel_data()
    {
        QTest::addColumn<GroupLevel>("level");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("label");
        QTest::newRow("named level, trimmed") << GroupLevel::vip << false << "VIP Japan 42";
        // Without a level name the label starts with the country, with no blank left in front.
        QTest::newRow("level without a name") << GroupLevel::free << false << "Japan 42";
        // Only the country changes with the language; the level name is used as it is.
        QTest::newRow("Chinese name") << GroupLevel::vip << true << "VIP 日本 42";
    }
    void nodeLabel()
    {
        QFETCH(GroupLevel, level);
        QFETCH(bool, chinese);
        QFETCH(QString, label);
        ConnectedNodeInfo node;
        node.countryName = QStringLiteral("日本");
        node.englishName = QStringLiteral("Japan");
        node.nodeId = 42;
        node.level = level;
        // The names are padded with blanks on purpose, and one consists of blanks only, so that
        // untrimmed text would show up in the label.
        QCOMPARE(trayNodeLabel(node, chinese, {{100, QStringLiteral("  VIP ")}, {50, QStringLiteral("  ")}}), label);
    }

    // Goes through both steps, from status to icon state and from icon state to asset, since the
    // controller needs them to agree.
    void iconOfStatus()
    {
        QCOMPARE(trayIconAsset(trayIconStateOf(ConnectionStatus::connected())),
                 QStringLiteral("assets/tray/tray_connected.svg"));
        QCOMPARE(trayIconAsset(trayIconStateOf(ConnectionStatus::connecting())),
                 QStringLiteral("assets/tray/tray_connecting.svg"));
        // Shares the picture of connecting, so four statuses need only three assets.
        QCOMPARE(trayIconAsset(trayIconStateOf(ConnectionStatus::disconnecting())),
                 QStringLiteral("assets/tray/tray_connecting.svg"));
        QCOMPARE(trayIconAsset(trayIconStateOf(ConnectionStatus::disconnected())),
                 QStringLiteral("assets/tray/tray_disconnected.svg"));
    }
};

// Provides main with an application object and runs the slots, each once per row of its _data
// slot. The moc file below is needed because the Q_OBJECT class stands in a .cpp file.
QTEST_MAIN(TrayMenuTest)
#include "tst_tray_menu.moc"
