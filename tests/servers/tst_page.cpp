// The server list page in a window over the real line holders and the local
// service: the one-pane list with segments, the two panes with group cards,
// search and its clearing, and a choice closing the page.

#include "core/ui/theme.h"
#include "servers/servers_fixture.h"
#include "feature/servers/overview/servers_view_model.h"
#include "support/screen_harness.h"

using namespace qel;
using namespace qel::test;

namespace {

// The page is loaded from the resources built into the test program, so it has to be among them
// for load() to find it.
const QString kPage = QStringLiteral("qrc:/qt/qml/Qel/Servers/ServersPage.qml");

// The fixture's container drawn as the gallery draws it.
struct PageFixture : ServersFixture {
    // Both overrides are in place before a test builds its UiHarness on the container, so the page
    // finds the light theme and reduced motion from its first read.
    PageFixture()
    {
        container.overrideWith(themeModeProvider, [](Ref&) { return new ValueHolder<ThemeMode>(ThemeMode::light); });
        container.overrideWith(reduceMotionProvider, [](Ref&) { return new ValueHolder<bool>(true); });
    }
};

// The names come in row order, so comparing the result with a list checks the order as well.
QStringList rowNames(UiHarness& ui)
{
    QStringList names;
    // No row count is known here: the loop asks for lineRow_0, lineRow_1 and so on, and the first
    // index without an item ends it. A gap would cut the list short: with only lineRow_0 and
    // lineRow_2 there, one name comes back.
    for (int i = 0;; ++i) {
        QQuickItem* row = ui.find(QStringLiteral("lineRow_%1").arg(i));
        if (!row)
            return names;
        names << row->property("name").toString();
    }
}

// The view lays rows out as it gets to them, later on a busy machine: wait for
// the expected names rather than reading them once.
bool rowsAre(UiHarness& ui, const QStringList& expected)
{
    // A false result leaves the failing to the caller's QVERIFY, which reports the caller's line;
    // the names are printed first because QVERIFY would show only a false.
    if (ui.waitFor([&] { return rowNames(ui) == expected; }))
        return true;
    qWarning() << "rows" << rowNames(ui) << "expected" << expected;
    return false;
}

// False both for an item that does not exist and for one that exists but is hidden. A test that
// needs the item to be absent uses find() itself.
bool shows(UiHarness& ui, const char* name)
{
    QQuickItem* item = ui.find(QString::fromLatin1(name));
    return item && item->isVisible();
}

}  // namespace

class TestServersPage : public QObject {
    Q_OBJECT

private slots:
    // The row names and texts expected below are English, so the locale is set before a page is
    // built.
    void initTestCase() { LocaleSettings::instance().setLocale(AppLocale::en); }

    void onePane()
    {
        PageFixture f;
        UiHarness ui(f.container, QSize(400, 740));
        QVERIFY(ui.load(kPage));
        QVERIFY(ui.waitFor([&] { return shows(ui, "lineRow_0"); }));
        QVERIFY(shows(ui, "groupSegments"));
        // The cards must not exist at all in one pane, while the note below need only be out of
        // sight.
        QVERIFY(!ui.find(QStringLiteral("groupCards")));
        QVERIFY(!shows(ui, "connectedNote"));
        QVERIFY(rowsAre(ui, QStringList{QStringLiteral("Japan"), QStringLiteral("Singapore")}));

        // Segments count from 0, so this is the second group. Waiting for Germany makes sure that
        // the list has switched before the search is typed.
        QVERIFY(ui.click(QStringLiteral("segment_1")));
        QVERIFY(ui.waitFor([&] { return rowNames(ui).contains(QStringLiteral("Germany")); }));
        QVERIFY(!shows(ui, "searchClear"));
        // Neither United States nor Germany contains zz, so the group shown is left without rows
        // and the empty note takes their place.
        QVERIFY(ui.type(QStringLiteral("searchField"), QStringLiteral("zz")));
        QVERIFY(ui.waitFor([&] { return shows(ui, "linesEmpty"); }));
        QCOMPARE(ui.find(QStringLiteral("emptyMessage"))->property("text").toString(), english("servers.noMatch"));
        QVERIFY(ui.click(QStringLiteral("searchClear")));
        QVERIFY(ui.waitFor([&] { return rowNames(ui).size() == 2; }));
        QCOMPARE(ui.find(QStringLiteral("searchField"))->property("text").toString(), QString());

        // The spy has to be there before the click, as it counts only what is emitted after it is
        // made. The count is read without a further wait, so the signal must have come by the time
        // click() returns.
        QSignalSpy closed(ui.root()->findChild<ServersViewModel*>(), &ServersViewModel::closeRequested);
        QVERIFY(ui.click(QStringLiteral("lineRow_1")));
        QCOMPARE(closed.size(), 1);
        QVERIFY(ui.waitFor([&] { return ui.find(QStringLiteral("lineRow_1"))->property("selected").toBool(); }));
        QCOMPARE(ui.find(QStringLiteral("lineLabel"))->property("text").toString(), english("servers.inUse"));
        // The chosen row takes no more taps.
        QVERIFY(!ui.find(QStringLiteral("lineRow_1"))->isEnabled());
    }

    void twoPanes()
    {
        PageFixture f;
        // Manual mode and the connection are both set before the page loads. The note needs the
        // connection, and the choice of automatic at the end reconnects only from a manual
        // selection while connected.
        f.selection()->setManualMode(kJapan);
        f.engineIs(ConnectionStatus::connected());
        UiHarness ui(f.container, QSize(1000, 740));
        QVERIFY(ui.load(kPage));
        QVERIFY(ui.waitFor([&] { return shows(ui, "lineRow_0"); }));
        QVERIFY(shows(ui, "groupCards"));
        QVERIFY(!ui.find(QStringLiteral("groupSegments")));
        QVERIFY(shows(ui, "connectedNote"));

        QVERIFY(ui.click(QStringLiteral("groupCard_2")));
        QVERIFY(ui.waitFor([&] { return rowNames(ui) == QStringList{QStringLiteral("United Kingdom")}; }));
        // The search ignores case, so king is found inside United Kingdom and the row stays.
        QVERIFY(ui.type(QStringLiteral("searchField"), QStringLiteral("king")));

        // Narrowed to one pane, the search and the shown group stay.
        ui.resize(QSize(500, 740));
        // The segments coming into sight are the sign that the layout has changed; only then does
        // the absence of the cards mean anything.
        QVERIFY(ui.waitFor([&] { return shows(ui, "groupSegments"); }));
        QVERIFY(!ui.find(QStringLiteral("groupCards")));
        QCOMPARE(ui.find(QStringLiteral("searchField"))->property("text").toString(), QStringLiteral("king"));
        QVERIFY(rowsAre(ui, QStringList{QStringLiteral("United Kingdom")}));

        QSignalSpy closed(ui.root()->findChild<ServersViewModel*>(), &ServersViewModel::closeRequested);
        QVERIFY(ui.click(QStringLiteral("autoRow")));
        QCOMPARE(closed.size(), 1);
        // Back to automatic while connected: a reconnect.
        QVERIFY(f.runUntil([&f] { return f.engine->aborts == 1; }));
    }

    void oneGroupHasNoGroupChoice_data()
    {
        // One width for each layout, so that the group choice is checked in both.
        QTest::addColumn<int>("width");
        QTest::newRow("one pane") << 400;
        QTest::newRow("two panes") << 1000;
    }
    void oneGroupHasNoGroupChoice()
    {
        QFETCH(int, width);
        PageFixture f;
        // A reference into the service's own data: assigning to it further down changes what the
        // service answers. That has to happen before the page loads its list.
        auto& lines = f.service.world().data()["lines"];
        // The kept lines go into an array of their own, since taking them out of the one being
        // looped over would upset the loop.
        api::Json free = api::Json::array();
        for (const auto& line : lines)
            if (line["group"] == 50)
                free.push_back(line);
        lines = free;
        UiHarness ui(f.container, QSize(width, 740));
        QVERIFY(ui.load(kPage));
        QVERIFY(ui.waitFor([&] { return shows(ui, "lineRow_0"); }));
        // Hidden is enough here, as shows() does not ask whether the item exists.
        QVERIFY(!shows(ui, "groupSegments"));
        QVERIFY(!shows(ui, "groupCards"));
        QVERIFY(rowsAre(ui, QStringList{QStringLiteral("Japan"), QStringLiteral("Singapore")}));

        // Back takes the page off the stack, choosing nothing.
        QVERIFY(ui.click(QStringLiteral("headerBack")));
        QCOMPARE(f.router()->path(), RoutePaths::home);
        QVERIFY(f.selection()->value()->isAuto());
    }
};

QTEST_MAIN(TestServersPage)
#include "tst_page.moc"
