// The server list's view-model over the real line holders and the local
// service: loading on open, failure and retry, search within the shown
// group, the empty notes, which group is shown, and what a choice stores,
// says and reconnects.

#include "feature/servers/line_group.h"
#include "servers/servers_fixture.h"

using namespace qel;
using namespace qel::test;

namespace {

// The row of a line among those shown; -1 when it is not shown.
int rowOf(const ServersViewModel* vm, const QString& name) { return int(shownNames(vm).indexOf(name)); }

// Gives the first row whose selected role is true. The result is -1 too when the selected line
// belongs to a group that is not on screen, which some tests rely on.
int selectedRow(const ServersViewModel* vm)
{
    const QAbstractItemModel* lines = vm->lines();
    // The role is looked up by name, the way QML binds to it. key() gives 0 for a name that is not
    // there, so this name has to stay the same as the model's.
    const int selectedRole = lines->roleNames().key("selected");
    for (int row = 0; row < lines->rowCount(); ++row)
        if (lines->index(row, 0).data(selectedRole).toBool())
            return row;
    return -1;
}

}  // namespace

class TestServersViewModel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { LocaleSettings::instance().setLocale(AppLocale::en); }

    void opensLoadingAndLoadsOnce()
    {
        ServersFixture f;
        // This test opens the screen twice and relies on the list from the first load still being
        // there the second time.
        f.keep(countryNotifierProvider);
        ServersViewModel* vm = f.open();
        // Checked before events are run: the view-model has to be loading from the moment it is
        // opened, not only once an answer is on its way.
        QVERIFY(vm->loading());
        QCOMPARE(vm->page().value(QStringLiteral("mode")).toString(), QStringLiteral("loading"));
        QVERIFY(f.until([vm] { return !vm->loading(); }));
        QCOMPARE(f.regionListRequests(), 1);
        QCOMPARE(vm->groupCount(), 3);
        QCOMPARE(vm->page().value(QStringLiteral("mode")).toString(), QStringLiteral("lines"));
        QCOMPARE(shownNames(vm), (QStringList{QStringLiteral("Japan"), QStringLiteral("Singapore")}));
        QVERIFY(vm->automatic());
        // In automatic mode no line is marked, so no row is selected.
        QCOMPARE(selectedRow(vm), -1);

        // Opened again on the list already there: nothing is asked for.
        ServersViewModel* again = f.open();
        // The count is compared only after settling, which gives an unwanted request the chance to
        // show up.
        f.settle();
        QVERIFY(!again->loading());
        QCOMPARE(f.regionListRequests(), 1);

        // The header's refresh always asks again.
        again->reload();
        // Both are waited for: the second request having reached the service, and the list being
        // in success, so that the test does not end in the middle of the load.
        QVERIFY(f.until([&f] { return f.regionListRequests() == 2 && f.lines()->value().isSuccess(); }));
    }

    void failureThenRetry()
    {
        ServersFixture f;
        f.keep(countryNotifierProvider);
        // Failing this one request is enough to put the whole page into its error mode.
        f.service.setSwitch(QStringLiteral("/api/vip_types"),
                            service::ServiceSwitch{.businessCode = 1001, .message = QStringLiteral("maintenance")});
        ServersViewModel* vm = f.open();
        QVERIFY(f.until([vm] { return vm->failed(); }));
        QVERIFY(!vm->loading());
        QCOMPARE(vm->page().value(QStringLiteral("mode")).toString(), QStringLiteral("error"));

        // A failure is not loaded again by opening the screen, only by retry.
        const int asked = f.service.requestCount(QStringLiteral("/api/vip_types"));
        ServersViewModel* again = f.open();
        f.settle();
        QCOMPARE(f.service.requestCount(QStringLiteral("/api/vip_types")), asked);
        QVERIFY(again->failed());

        // The switch has to be cleared before the reload, or the retry would fail in the same way.
        f.service.clearSwitches();
        vm->reload();
        QVERIFY(f.until([vm] { return vm->groupCount() == 3; }));
        QVERIFY(!vm->failed());
        // Only the first view-model was told to reload, yet the second leaves its failure as well:
        // both follow the same list state.
        QVERIFY(!again->failed());
    }

    void searchWithinTheShownGroup()
    {
        ServersFixture f;
        ServersViewModel* vm = f.openLoaded();
        QSignalSpy changes(vm, &ServersViewModel::queryChanged);

        // Blanks around the text and its case do not count: this searches for singa.
        vm->setQuery(QStringLiteral("  SINGA "));
        QCOMPARE(shownNames(vm), QStringList{QStringLiteral("Singapore")});
        QVERIFY(!changes.isEmpty());
        // Found by the line's code; the name Japan does not contain jp.
        vm->setQuery(QStringLiteral("jp"));
        QCOMPARE(shownNames(vm), QStringList{QStringLiteral("Japan")});

        // A key that leaves the page as it was says only that the query
        // changed: what is bound to the page, the groups or the rest of the
        // screen is not worked out again for every key.
        QSignalSpy rest(vm, &ServersViewModel::changed);
        QSignalSpy pages(vm, &ServersViewModel::pageChanged);
        QSignalSpy groups(vm, &ServersViewModel::groupsChanged);
        changes.clear();
        // The queries jp and jap both leave Japan as the only row. The page therefore stays as it
        // was, and one queryChanged is all that may be heard.
        vm->setQuery(QStringLiteral("jap"));
        QCOMPARE(shownNames(vm), QStringList{QStringLiteral("Japan")});
        QCOMPARE(changes.size(), 1);
        QCOMPARE(rest.size() + pages.size() + groups.size(), 0);

        // Germany is a line of another group: not found in this one.
        vm->setQuery(QStringLiteral("germany"));
        QCOMPARE(vm->page().value(QStringLiteral("mode")).toString(), QStringLiteral("empty"));
        QCOMPARE(vm->page().value(QStringLiteral("empty")).toString(), QStringLiteral("noMatch"));
        // The query outlives the switch and is applied to the new group at once, which is how
        // Germany turns up without typing again.
        vm->showGroup(1);
        QCOMPARE(shownNames(vm), QStringList{QStringLiteral("Germany")});

        // Without a query the whole group is back, and it is still the one switched to, not the
        // first.
        vm->setQuery(QString());
        QCOMPARE(shownNames(vm), (QStringList{QStringLiteral("United States"), QStringLiteral("Germany")}));
    }

    void emptyNotes_data()
    {
        QTest::addColumn<bool>("noLines");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("note");
        // The note depends on the query before the lines: with something typed it is noMatch even
        // when there are no lines at all. Blanks count as nothing typed, so the last row gives
        // noServers.
        QTest::newRow("no lines at all") << true << QString() << QStringLiteral("noServers");
        QTest::newRow("no lines, searching") << true << QStringLiteral("x") << QStringLiteral("noMatch");
        QTest::newRow("nothing matches") << false << QStringLiteral("atlantis") << QStringLiteral("noMatch");
        QTest::newRow("only blanks typed") << true << QStringLiteral("   ") << QStringLiteral("noServers");
    }
    void emptyNotes()
    {
        QFETCH(bool, noLines);
        QFETCH(QString, query);
        QFETCH(QString, note);
        ServersFixture f;
        if (noLines)
            f.service.world().data()["lines"] = api::Json::array();
        // The lines are emptied before this call, because the load reads them from the service.
        ServersViewModel* vm = f.openLoaded();
        vm->setQuery(query);
        QCOMPARE(vm->page().value(QStringLiteral("mode")).toString(), QStringLiteral("empty"));
        QCOMPARE(vm->page().value(QStringLiteral("empty")).toString(), note);
        // An empty list is a successful load, not a failure.
        QVERIFY(!vm->failed());
    }

    void shownGroupFollowsTheSelectionUntilSwitched()
    {
        ServersFixture f;
        f.selection()->setManualMode(kBritain);
        ServersViewModel* vm = f.openLoaded();
        // The selection was made before opening and decides the first group shown: the United
        // Kingdom is the only line of the third group, so index 2 and row 0.
        QCOMPARE(vm->shownIndex(), 2);
        QCOMPARE(vm->shownLabel(), QStringLiteral("SVIP"));
        QCOMPARE(selectedRow(vm), 0);

        // The view-model is already open here, and the shown group moves from 2 to 0 with the
        // selection alone, without a call to showGroup.
        f.selection()->setManualMode(kJapan);
        QCOMPARE(vm->shownIndex(), 0);
        QCOMPARE(selectedRow(vm), 0);

        // Once the user switched, the selection no longer moves the group.
        vm->showGroup(1);
        QCOMPARE(vm->shownIndex(), 1);
        f.selection()->setManualMode(kBritain);
        QCOMPARE(vm->shownIndex(), 1);
        // The selected line is in group 2 while group 1 is on screen, so no shown row is marked.
        QCOMPARE(selectedRow(vm), -1);

        // The groups shrink below the switched-to one: the last is shown.
        QList<CountryListV2Item> groups = f.lines()->value().value();
        groups.removeLast();
        groups.removeLast();
        f.lines()->set(CountrysState::success(groups));
        QCOMPARE(vm->groupCount(), 1);
        QCOMPARE(vm->shownIndex(), 0);
        QCOMPARE(shownNames(vm), (QStringList{QStringLiteral("Japan"), QStringLiteral("Singapore")}));
        // And none at all while loading again.
        f.lines()->set(CountrysState::loading());
        // The loading state carries no groups, and the index is 0 as it is for an empty list.
        QCOMPARE(vm->groupCount(), 0);
        QCOMPARE(vm->shownIndex(), 0);
        QVERIFY(vm->loading());
    }

    void choosingALine_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::newRow("disconnected: stored only") << false;
        QTest::newRow("connected: reconnects through it") << true;
    }
    void choosingALine()
    {
        QFETCH(bool, connected);
        ServersFixture f;
        if (connected)
            f.engineIs(ConnectionStatus::connected());
        ServersViewModel* vm = f.openLoaded();
        QCOMPARE(vm->connected(), connected);
        // Germany is in the second group. Without the switch rowOf would give -1 and nothing would
        // be chosen.
        vm->showGroup(1);
        QSignalSpy closed(vm, &ServersViewModel::closeRequested);

        vm->chooseLine(rowOf(vm, QStringLiteral("Germany")));
        // From here to the message, nothing is waited for: closing, going home, the new selection
        // and the toast must have happened by the time chooseLine returns. Storing the line may
        // finish later, so that is waited for.
        QCOMPARE(closed.size(), 1);
        QCOMPARE(f.router()->path(), RoutePaths::home);
        QVERIFY(!f.selection()->value()->isAuto());
        QVERIFY(sameLine(*f.selection()->value()->country(), kGermany));
        QCOMPARE(f.toast()->floatingMessage(), english("servers.regionSelected"));
        QVERIFY(f.runUntil([&f] { return f.stored().has_value(); }));
        QVERIFY(sameLine(*f.stored(), kGermany));
        // The screen's own list marks the new choice too, although the page has been asked to
        // close.
        QCOMPARE(selectedRow(vm), rowOf(vm, QStringLiteral("Germany")));

        if (connected) {
            // Down and up again, through the line just chosen.
            QVERIFY(f.runUntil([&f] { return f.engine->toggles == 1; }));
            // Compared after the wait for the toggle: by then the old connection has been brought
            // down, and exactly once.
            QCOMPARE(f.engine->aborts, 1);
            QVERIFY(f.runUntil([&f] { return f.controller()->state().isConnected(); }));
            // The node now in use must belong to the chosen line, not merely be some node that
            // connected.
            QCOMPARE(f.node()->isoCode, QStringLiteral("DE"));
            QCOMPARE(f.node()->countryName, QStringLiteral("Germany"));
        } else {
            // The condition is never met, so this runs for its whole allowance. A reconnect
            // started late would show in the counts that follow.
            f.runUntil([] { return false; }, 2000);
            QCOMPARE(f.engine->aborts + f.engine->toggles, 0);
            QVERIFY(f.controller()->state().isDisconnected());
        }
        QVERIFY(f.errorToasts().isEmpty());
    }

    void choosingAutomatic_data()
    {
        QTest::addColumn<bool>("wasManual");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("reconnects");
        // A reconnect takes both: a selection that was manual and a connection that is up. Each of
        // the other rows lacks one of the two.
        QTest::newRow("manual, connected") << true << true << true;
        QTest::newRow("manual, disconnected") << true << false << false;
        QTest::newRow("automatic already, connected") << false << true << false;
    }
    void choosingAutomatic()
    {
        QFETCH(bool, wasManual);
        QFETCH(bool, connected);
        QFETCH(bool, reconnects);
        ServersFixture f;
        // The answer for automatic mode is set before connecting, with one node, so that the
        // reconnect in the first row has something to go through.
        f.autoResult = f.listNodes(api::Json::array({ServersFixture::nodeOf(9, "SG")}));
        if (wasManual)
            f.selection()->setManualMode(kJapan);
        if (connected)
            f.engineIs(ConnectionStatus::connected());
        ServersViewModel* vm = f.openLoaded();
        QSignalSpy closed(vm, &ServersViewModel::closeRequested);

        vm->chooseAutomatic();
        // What follows is the same in all three rows, even when automatic was chosen already: the
        // page closes and the message shows. Only the reconnect differs. Choosing the selected
        // line again, by contrast, does nothing at all.
        QCOMPARE(closed.size(), 1);
        QCOMPARE(f.router()->path(), RoutePaths::home);
        QVERIFY(f.selection()->value()->isAuto());
        QVERIFY(vm->automatic());
        QCOMPARE(f.toast()->floatingMessage(), english("servers.autoSelected"));
        if (reconnects) {
            QVERIFY(f.runUntil([&f] { return f.engine->toggles == 1; }));
            QCOMPARE(f.engine->aborts, 1);
        } else {
            f.runUntil([] { return false; }, 2000);
            QCOMPARE(f.engine->aborts + f.engine->toggles, 0);
        }
    }

    void choicesIgnoredWhileChanging_data()
    {
        QTest::addColumn<bool>("connecting");
        QTest::newRow("connecting") << true;
        QTest::newRow("disconnecting") << false;
    }
    void choicesIgnoredWhileChanging()
    {
        QFETCH(bool, connecting);
        ServersFixture f;
        f.selection()->setManualMode(kJapan);
        ServersViewModel* vm = f.openLoaded();
        // The engine changes state only after the list has loaded, so the rows are there to be
        // chosen and being busy is what holds the choice back.
        f.engineIs(connecting ? ConnectionStatus::connecting() : ConnectionStatus::disconnecting());
        QVERIFY(vm->busy());
        QSignalSpy closed(vm, &ServersViewModel::closeRequested);
        // Kept to compare with afterwards: the same value means that neither call has set a
        // selection.
        const ServerSelection::Ptr before = f.selection()->value();

        // Singapore and not Japan, since Japan is selected already and would be ignored for that
        // reason alone.
        vm->chooseLine(rowOf(vm, QStringLiteral("Singapore")));
        vm->chooseAutomatic();
        f.settle();
        QCOMPARE(closed.size(), 0);
        QCOMPARE(f.router()->path(), RoutePaths::servers);
        QCOMPARE(f.selection()->value(), before);
        QVERIFY(f.toast()->floatingMessage().isEmpty());
        QVERIFY(!f.stored().has_value());
    }

    void theChosenLineAgainDoesNothing()
    {
        ServersFixture f;
        f.selection()->setManualMode(kSingapore);
        ServersViewModel* vm = f.openLoaded();
        QSignalSpy closed(vm, &ServersViewModel::closeRequested);
        const ServerSelection::Ptr before = f.selection()->value();
        vm->chooseLine(rowOf(vm, QStringLiteral("Singapore")));
        // A row beyond the end is ignored like the selected one, without closing the page or
        // showing a message.
        vm->chooseLine(99);
        QCOMPARE(closed.size(), 0);
        QCOMPARE(f.router()->path(), RoutePaths::servers);
        QCOMPARE(f.selection()->value(), before);
        QVERIFY(f.toast()->floatingMessage().isEmpty());
    }

    void failedReconnectShowsItsMessage()
    {
        ServersFixture f;
        // Without a connection the choice would only be stored, and there would be no reconnect to
        // fail.
        f.engineIs(ConnectionStatus::connected());
        // The chosen line is given no nodes, so the old connection is brought down and no new one
        // can take its place. It must be set before the choice is made.
        f.manualResult = NodesState::empty();
        ServersViewModel* vm = f.openLoaded();
        vm->chooseLine(rowOf(vm, QStringLiteral("Japan")));
        QVERIFY(f.runUntil([&f] { return !f.errorToasts().isEmpty(); }));
        QCOMPARE(f.errorToasts(), QStringList{english("errors.connectNotEstablished")});
        // The choice itself stays made.
        QVERIFY(sameLine(*f.selection()->value()->country(), kJapan));
        // The earlier connection is not brought back after the failure; the user ends up
        // disconnected with the new line selected.
        QVERIFY(f.controller()->state().isDisconnected());
    }

    void selectedRowLabel_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<qint64>("delay");
        QTest::addColumn<QString>("label");
        QTest::newRow("connected, delay") << true << qint64(85) << QStringLiteral("85ms");
        // A delay of 0 means that none has been measured yet. The label then falls back to the
        // text shown while disconnected instead of staying empty.
        QTest::newRow("connected, no delay yet") << true << qint64(0) << english("servers.inUse");
        // 6000 is the limit from which a delay counts as timed out, the same as in the list's own
        // delay label.
        QTest::newRow("connected, timed out") << true << qint64(6000) << english("home.timeout");
        QTest::newRow("disconnected") << false << qint64(0) << english("servers.inUse");
    }
    void selectedRowLabel()
    {
        QFETCH(bool, connected);
        QFETCH(qint64, delay);
        QFETCH(QString, label);
        ServersFixture f;
        if (connected)
            f.engineIs(ConnectionStatus::connected());
        // The delay is set before opening, so the label is right from the first read and needs no
        // change signal.
        f.container.read(connectionDelayProvider)->set(delay);
        ServersViewModel* vm = f.openLoaded();
        QCOMPARE(vm->selectedLabel(), label);
    }
};

QTEST_MAIN(TestServersViewModel)
#include "tst_view_model.moc"
