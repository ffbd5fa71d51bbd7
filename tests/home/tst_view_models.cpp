// The home screen's view-models over the real holders: the connection card
// and floating bar follow the connect controller, the live figures and the
// line; the launch controls' taps (ignored while switching, the hidden bar
// takes none, a mode card tapped again changes nothing); a refused line
// raises its dialog and leads where accepted; the drawer's entries lead to
// their screens; the float ball docks, tucks and opens its link; the start
// prompts come in their order and the notice is marked seen before it shows.

#include "core/connect/connection_delay.h"
#include "core/connect/line_permission.h"
#include "core/notices/home_notice_seen.h"
#include "core/notices/notice_providers.h"
#include "core/router/route_table.h"
#include "feature/home/float_ball_model.h"
#include "feature/home/home_connection_model.h"
#include "feature/activity_webview/activity_launcher.h"
#include "feature/home/home_view_model.h"
#include "feature/home/side_drawer_model.h"
#include "home/home_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

using namespace qel;
using namespace qel::test;
using Json = nlohmann::ordered_json;

namespace {

// Where the invite activity opens in this container ("invite" in the tables).
QString expectedLocation(ProviderContainer& c, const QString& wanted)
{
    // The data tables hold plain route locations, which pass through unchanged; the marker
    // "invite" is resolved here because its location comes from the container.
    if (wanted != QStringLiteral("invite"))
        return wanted;
    QString location;
    // The callback receives the location instead of the router, so nothing is navigated. It
    // captures a local by reference and must therefore run before openInvite returns; if it did
    // not run, the result would be an empty string.
    ActivityLauncherInvite::openInvite(c, [&](const QString& l, const QVariant&) { location = l; });
    return location;
}

// The display name is the same for every line built here, so an expected "Japan" can only come
// from the country code "jp", not from the name. The id and iso strings are read as Latin-1.
CountryModel line(const char* id, const char* iso, GroupLevel level)
{
    return CountryModel{QString::fromLatin1(id), QStringLiteral("国家"), QString::fromLatin1(iso), level, false};
}

// Makes the test service answer the path with the data inside a code 0 envelope. Call it before
// the step that sends the request: the float ball and notice tests do so before attaching the
// model, the drawer test before checkForUpdate.
void answer(HomeFixture& fx, const QString& path, const Json& data, int times = -1)
{
    service::ServiceSwitch sw;
    sw.rawBody = service::OperatorService::envelope(0, {}, data, false);
    sw.times = times;
    fx.service.setSwitch(path, sw);
}

}  // namespace

// Each test builds its own HomeFixture, so no state passes from one test to the next. Timers move
// only through fx.clock->advance, while answers from the test service are awaited with fx.until; a
// step that needs both has to advance the clock inside the polling condition.
class TestViewModels : public QObject {
    Q_OBJECT
private slots:
    // Walks one card through idle, connecting and connected. The model is attached once at the
    // start, so every later value shows that it follows changes in the holders rather than reading
    // them only when built.
    void cardFollowsTheConnection()
    {
        HomeFixture fx;
        fx.controller();
        auto* card = fx.attach<HomeConnectionModel>();
        QCOMPARE(card->phase(), QStringLiteral("idle"));
        QCOMPARE(card->pillText(), QStringLiteral("Not Protected"));
        QCOMPARE(card->timeValue(), QStringLiteral("--"));
        QCOMPARE(card->serverName(), QStringLiteral("Auto select"));
        // Automatic selection before a node: no code, the globe.
        QVERIFY(card->flagCode().isEmpty());
        // While idle the two time texts differ: timeValue shows the placeholder "--", but clock is
        // empty.
        QVERIFY(card->clock().isEmpty());

        fx.engineIs(ConnectionStatus::connecting());
        QCOMPARE(card->phase(), QStringLiteral("igniting"));
        QVERIFY(card->switching());
        QCOMPARE(card->title(), QStringLiteral("Securing your tunnel"));

        // The node is set before the engine reports connected. It carries a Chinese and an English
        // name, and the card is expected to show the English one.
        fx.container.read(connectedNodeProvider)
            ->set(ConnectedNodeInfo{QStringLiteral("日本"), QStringLiteral("Japan"), QStringLiteral("jp"), 7,
                                    GroupLevel::vip, true, QStringLiteral("Tokyo 1")});
        fx.engineIs(ConnectionStatus::connected());
        // Down 2048 / 1024 gives 2.0 KB/s and up 512 / 1024 gives 0.5 KB/s, so a rate under one
        // kilobyte is still shown in KB and does not drop to bytes.
        fx.stats.add(SingboxStats{.connectionsIn = 1, .connectionsOut = 1, .uplink = 512, .downlink = 2048,
                                  .uplinkTotal = 10, .downlinkTotal = 20});
        fx.container.read(connectionDelayProvider)->set(85);
        // The connected time runs on the fake clock from the connected report: 59,000 ms reads
        // 00:59 on the card and 00:00:59 in the longer clock text.
        fx.clock->advance(59'000);
        QCOMPARE(card->phase(), QStringLiteral("orbit"));
        QCOMPARE(card->flagCode(), QStringLiteral("jp"));
        QCOMPARE(card->serverName(), QStringLiteral("Japan"));
        QCOMPARE(card->downloadValue() + u' ' + card->downloadUnit(), QStringLiteral("2.0 KB/s"));
        QCOMPARE(card->uploadValue() + u' ' + card->uploadUnit(), QStringLiteral("0.5 KB/s"));
        QCOMPARE(card->timeValue(), QStringLiteral("00:59"));
        QCOMPARE(card->clock(), QStringLiteral("00:00:59"));
        // The text joins the routing mode and the measured delay; the 85 ms set above also gives
        // the four signal bars.
        QCOMPARE(card->latencyText(), QStringLiteral("Smart · 85 ms"));
        QCOMPARE(card->signalBars(), 4);
        QCOMPARE(card->speedLine(), QStringLiteral("↓ 2.0 KB/s   ↑ 0.5 KB/s"));
        QCOMPARE(card->barStatus(), QStringLiteral("Connected"));
    }

    void routeRowNamesTheChosenLineAndItsGroup()
    {
        HomeFixture fx;
        fx.controller();
        const CountryModel jp = line("2", "jp", GroupLevel::vip);
        // The chosen line has a level but no group title, so the label has to come from this list.
        // The blanks around " Premium " are there to show that the title is trimmed.
        fx.container.read(countryNotifierProvider)
            ->set(CountrysState::success({CountryListV2Item{QStringLiteral(" Premium "), GroupLevel::vip, {jp}}}));
        fx.container.read(serverSelectionNotifierProvider)->setManualMode(jp);
        auto* card = fx.attach<HomeConnectionModel>();
        QCOMPARE(card->flagCode(), QStringLiteral("jp"));
        QCOMPARE(card->serverName(), QStringLiteral("Japan"));
        QCOMPARE(card->groupLabel(), QStringLiteral("Premium"));
        // A vip line gives tier 2; automatic selection, at the end of this test, gives tier 0 and
        // an empty label.
        QCOMPARE(card->groupTier(), 2);
        // The routing mode is part of the row's second line.
        fx.app()->setRouteMode(RouteMode::global);
        // No delay was set in this test, so the text is the mode alone, without the "· 85 ms" part
        // seen in cardFollowsTheConnection.
        QCOMPARE(card->latencyText(), QStringLiteral("Global"));
        fx.container.read(serverSelectionNotifierProvider)->setAutoMode();
        QVERIFY(card->groupLabel().isEmpty());
        QCOMPARE(card->groupTier(), 0);
    }

    // Two counters are watched: card->toggles() counts the taps the card acted on, and
    // engine->aborts counts the stops that reached the engine. An ignored tap must leave both
    // unchanged.
    void launchTaps()
    {
        HomeFixture fx;
        fx.controller();
        auto* card = fx.attach<HomeConnectionModel>();
        // Switching: taps change nothing.
        fx.engineIs(ConnectionStatus::connecting());
        card->launch();
        fx.engineIs(ConnectionStatus::disconnecting());
        card->launch();
        QCOMPARE(card->toggles(), 0);
        QCOMPARE(fx.engine->aborts, 0);

        // Connected: a tap stops after the controller's pause.
        fx.engineIs(ConnectionStatus::connected());
        card->launch();
        QCOMPARE(card->toggles(), 1);
        // The state turns to disconnecting as soon as the card is tapped; the engine is stopped
        // later, once the 1000 ms below have passed and the pending work has run.
        QCOMPARE(fx.controller()->state(), ConnectionStatus::disconnecting());
        fx.clock->advance(1000);
        fx.settle();
        QCOMPARE(fx.engine->aborts, 1);
        QCOMPARE(card->phase(), QStringLiteral("idle"));

        // The hidden bar takes no tap; shown, it toggles like the orb.
        QVERIFY(!card->barShown());
        // The tap is dropped before it is counted, so toggles stays at 1 from the orb's tap.
        card->barLaunch();
        QCOMPARE(card->toggles(), 1);
        // Whether the bar shows is held in the application state, not in the card, so the test
        // switches it there.
        fx.app()->setShowFloatingButton(true);
        QVERIFY(card->barShown());
        card->barLaunch();
        QCOMPARE(card->toggles(), 2);
    }

    void modeCards()
    {
        HomeFixture fx;
        // Gives the automatic selection one node to return, which the reconnect at the end of this
        // test can use.
        fx.autoResult = fx.listNodes(api::Json::array({ConnectFixture::node(7, "US")}));
        fx.controller();
        auto* card = fx.attach<HomeConnectionModel>();
        QVERIFY(fx.until([&] { return fx.app()->state().updateChecked; }));
        fx.engineIs(ConnectionStatus::connected());
        // Taken as a baseline, so that the reconnect below is measured as one more toggle,
        // whatever the engine has counted up to here.
        const int toggles = fx.engine->toggles;
        // The chosen card again: the stored mode already is smart, nothing reconnects.
        card->chooseRouteMode(QStringLiteral("smart"));
        fx.settle();
        QCOMPARE(card->routeMode(), QStringLiteral("smart"));
        QCOMPARE(fx.engine->aborts, 0);
        // The preference is still missing: smart is the mode in force without a stored value, and
        // choosing it again writes nothing.
        QVERIFY(!fx.store->getString(QStringLiteral("connection_mode")));

        // Global while connected: shown at once, stored, and the tunnel reconnects.
        card->chooseRouteMode(QStringLiteral("global"));
        QCOMPARE(card->routeMode(), QStringLiteral("global"));
        // A reconnect is one abort followed by one more toggle, ending in connected. Its pauses
        // run on the fake clock, so each round of the poll moves time by 100 ms; without that the
        // condition would not be reached.
        QVERIFY(fx.until([&] {
            fx.clock->advance(100);
            return fx.engine->aborts == 1 && fx.engine->toggles == toggles + 1 &&
                   fx.controller()->state().isConnected();
        }));
        QCOMPARE(fx.store->getString(QStringLiteral("connection_mode")), std::optional<QString>(QStringLiteral("global")));
    }

    // The accepted column holds the location the main button leads to. The marker "invite" stays
    // unresolved here, because its location needs the container of a fixture that exists only
    // inside the test.
    void refusedLineRaisesItsDialog_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("tier");
        QTest::addColumn<bool>("invite");
        QTest::addColumn<QString>("accepted");
        QTest::newRow("40042") << 40042 << 2 << false << "/vip?group=100";
        QTest::newRow("40043") << 40043 << 3 << false << "/vip?group=200";
        QTest::newRow("40044") << 40044 << 1 << true << "invite";
        QTest::newRow("40045") << 40045 << 3 << false << "/vip";
    }
    void refusedLineRaisesItsDialog()
    {
        QFETCH(int, code);
        QFETCH(int, tier);
        QFETCH(bool, invite);
        QFETCH(QString, accepted);
        HomeFixture fx;
        fx.signIn();
        // Gives the router a known location, so that a declined dialog can be shown to leave it
        // unchanged.
        fx.router()->go(RoutePaths::home);
        auto* home = fx.attach<HomeViewModel>();
        // The spy has to be in place before the code is set, since the signal is counted straight
        // after set() without waiting.
        QSignalSpy dialogs(home, &HomeViewModel::linePermissionRequested);
        auto* prompt = fx.container.read(linePermissionPromptProvider);
        prompt->set(code);
        QCOMPARE(dialogs.count(), 1);
        // Reset at once: the same code again raises it again.
        QVERIFY(!prompt->value());
        prompt->set(code);
        QCOMPARE(dialogs.count(), 2);
        // The request travels as a map. Its token is handed back with the answer, so the two
        // dialogs raised by the same code can be answered separately: the first is declined, the
        // last accepted.
        const QVariantMap first = dialogs.first().first().toMap();
        QCOMPARE(first.value("tier").toInt(), tier);
        QCOMPARE(first.value("invite").toBool(), invite);
        // Only a code was set, so the dialog has no line to name.
        QVERIFY(!first.value("hasLine").toBool());

        // "Later" (or a tap outside) leads nowhere; the main button leads on.
        home->answerLinePermission(first.value("token").toInt(), false);
        QCOMPARE(fx.router()->location(), RoutePaths::home);
        home->answerLinePermission(dialogs.last().first().toMap().value("token").toInt(), true);
        const QString expected = expectedLocation(fx.container, accepted);
        // Guards the comparison that follows: if the invite callback had not run, expected would
        // be empty and this check would fail first.
        QVERIFY(expected.startsWith(invite ? QStringLiteral("/activity?") : QStringLiteral("/vip")));
        QCOMPARE(fx.router()->location(), expected);
    }

    // The depth column counts the stack after the tap. The test starts with home and servers, two
    // entries, so a pushed screen gives 3, while home clears the stack down to 1.
    void drawerEntriesLeadToTheirScreens_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("depth");
        QTest::newRow("home replaces the stack") << "home" << "/" << 1;
        QTest::newRow("membership") << "vip" << "/vip" << 3;
        QTest::newRow("history") << "history" << "/history" << 3;
        QTest::newRow("announcements") << "announcements" << "/announcements" << 3;
        QTest::newRow("dns leak test") << "dnsLeakTest" << "/dns-leak-test" << 3;
        QTest::newRow("invite") << "invite" << "invite" << 3;
        QTest::newRow("rewards") << "rewards" << "/rewards" << 3;
        QTest::newRow("about") << "about" << "/about" << 3;
        QTest::newRow("settings") << "settings" << "/settings" << 3;
        QTest::newRow("help") << "help" << "/help" << 3;
    }
    void drawerEntriesLeadToTheirScreens()
    {
        QFETCH(QString, id);
        QFETCH(QString, location);
        QFETCH(int, depth);
        HomeFixture fx;
        fx.signIn();
        fx.router()->go(RoutePaths::home);
        // A second screen below the drawer is needed to tell a push from a replacement; with home
        // alone, replacing the stack and staying on it would both leave a depth of 1.
        fx.router()->push(RoutePaths::servers);
        auto* drawer = fx.attach<SideDrawerModel>();
        drawer->activate(id);
        QCOMPARE(fx.router()->location(), expectedLocation(fx.container, location));
        QCOMPARE(fx.router()->depth(), depth);
        // Every entry reaches a screen of the route table (its page or its placeholder).
        QVERIFY(fx.router()->current()->found());
    }

    void drawerShowsTheAccountAndChecksOnce()
    {
        HomeFixture fx;
        fx.signIn();
        auto* drawer = fx.attach<SideDrawerModel>();
        QCOMPARE(drawer->accountName(), QStringLiteral("Guest User"));
        QCOMPARE(drawer->accountId(), HomeFixture::kUser);
        QVERIFY(!drawer->member());
        // Reads the entries anew on each call, because the subtitle changes once the check is
        // over. If the entry is missing the map is empty, so the subtitle comparison fails instead
        // of crashing.
        const auto about = [&] {
            for (const QVariant& e : drawer->entries())
                if (e.toMap().value("id").toString() == u"about")
                    return e.toMap();
            return QVariantMap();
        };
        QCOMPARE(about().value("subtitle").toString(), QStringLiteral("v1.2.0"));

        drawer->copyId();
        QCOMPARE(QGuiApplication::clipboard()->text(), HomeFixture::kUser);
        QVERIFY(drawer->copied());
        // The copied mark lasts 2000 ms on the fake clock: still set at 1999, cleared by the next
        // millisecond.
        fx.clock->advance(1999);
        QVERIFY(drawer->copied());
        fx.clock->advance(1);
        QVERIFY(!drawer->copied());

        answer(fx, QStringLiteral("/api/update_version"), Json{{"is_update", 0}, {"new_version", "1.2.0"}});
        drawer->checkForUpdate();
        // The second call comes while the first check is still running and must not start another,
        // so checksStarted stays at 1.
        drawer->checkForUpdate();
        QCOMPARE(drawer->checksStarted(), 1);
        QVERIFY(fx.until([&] { return !drawer->checking(); }));
        // The "(Latest)" suffix appears only after a check has answered that there is no update;
        // before it the subtitle was the bare version.
        QCOMPARE(about().value("subtitle").toString(), QStringLiteral("v1.2.0 (Latest)"));
    }

    void floatBallDocksTucksAndOpens()
    {
        HomeFixture fx;
        fx.signIn();
        fx.router()->go(RoutePaths::home);
        answer(fx, QStringLiteral("/api/float_ball"),
               Json{{"show", 1}, {"icon", "https://cdn.test/ball.png"}, {"url", "https://act.test/a?b=1&c=2"}});
        auto* ball = fx.attach<FloatBallModel>();
        QVERIFY(fx.until([&] { return ball->shown(); }));
        ball->setArea(800, 600);
        // No size was sent, so the ball is 64 wide and high. It docks right with a margin of 16: x
        // = 800 - 64 - 16 = 720. Its lower edge lies 120 above the bottom: y = 600 - 64 - 120 =
        // 416.
        QCOMPARE(ball->position(), QPointF(720, 416));
        // Two seconds later it tucks away in 260 ms, 40 % showing.
        fx.clock->advance(2000);
        QVERIFY(ball->tucked());
        QVERIFY(ball->animated());
        fx.clock->advance(130);
        // Halfway through the 260 ms the ball must lie strictly between both ends, which shows
        // that it slides and does not jump.
        QVERIFY(ball->position().x() > 720 && ball->position().x() < 774.4);
        fx.clock->advance(130);
        // Tucked at the right edge, 40 % of 64 = 25.6 stays visible: x = 800 - 25.6 = 774.4.
        QCOMPARE(ball->position(), QPointF(774.4, 416));
        // A tap on the tucked ball brings it out and opens nothing.
        ball->tap();
        QCOMPARE(fx.router()->location(), RoutePaths::home);
        fx.clock->advance(260);
        QCOMPARE(ball->position(), QPointF(720, 416));
        QVERIFY(!ball->tucked());
        // The two seconds count from the end of the 260 ms slide, not from the tap: 1999 ms after
        // the slide the ball is still out, and one more millisecond tucks it.
        fx.clock->advance(1999);
        QVERIFY(!ball->tucked());
        fx.clock->advance(1);
        QVERIFY(ball->tucked());
        fx.clock->advance(260);

        // Dragged left of the middle: it docks left, and later tucks there.
        ball->dragStart();
        QVERIFY(!ball->tucked());
        // The move counts from the ball's docked place at x = 720, not from the tucked 774.4. It
        // shifts by -353 to x = 367, so the ball's centre is 367 + 32 = 399, one pixel left of the
        // area's middle at 400.
        ball->dragMove(-(720 - 399 + 32), -100);
        ball->dragEnd();
        fx.clock->advance(260);
        QCOMPARE(ball->dockSide(), DockSide::left);
        // The left dock has the same margin of 16, and the height keeps the drag: 416 - 100 = 316.
        QCOMPARE(ball->position(), QPointF(16, 316));
        // One step covers the wait of 2000 ms and the slide of 260 ms. On the left, 60 % of 64 =
        // 38.4 lies outside the area, hence the negative x.
        fx.clock->advance(2260);
        QCOMPARE(ball->position(), QPointF(-38.4, 316));

        // Out, a tap opens the activity page with the ball's link.
        ball->tap();
        // The first tap only brings the ball out; the slide has to end before the second tap,
        // which opens the link.
        fx.clock->advance(260);
        ball->tap();
        QCOMPARE(fx.router()->location(),
                 ActivityArgs({.bizCode = QStringLiteral("float_ball"), .url = QStringLiteral("https://act.test/a?b=1&c=2")})
                     .location());
        // The link has its own "&c=2". It must come back whole from the page's query, which fails
        // if the link is put into the location without encoding.
        QCOMPARE(fx.router()->current()->query().value("url").toString(), QStringLiteral("https://act.test/a?b=1&c=2"));

        // The close badge: gone for the run.
        ball->close();
        QVERIFY(!ball->shown());
        // The dismissal is kept in a provider of the container as well as showing in this model,
        // so it does not depend on the model's lifetime.
        QVERIFY(fx.container.read(floatBallDismissedProvider)->value());
    }

    // Covers an icon ending in .json, which is played as an animation, and an answer with a width
    // but no height: the height stays at 64.
    void floatBallFollowsTheArea()
    {
        HomeFixture fx;
        answer(fx, QStringLiteral("/api/float_ball"),
               Json{{"show", 1}, {"icon", "https://cdn.test/ball.json"}, {"width", 100}});
        auto* ball = fx.attach<FloatBallModel>();
        QVERIFY(fx.until([&] { return ball->shown(); }));
        QVERIFY(ball->animation());
        QCOMPARE(ball->ballWidth(), 100.0);
        QCOMPARE(ball->ballHeight(), 64.0);
        ball->setArea(400, 200);
        // x = 400 - 100 - 16 = 284. A gap of 120 at the bottom would give y = 200 - 64 - 120 = 16,
        // but in so low an area the ball is expected at 80.
        QCOMPARE(ball->position(), QPointF(284, 80));
        // A resize keeps it docked at the new edge, without animation.
        ball->setArea(600, 700);
        // x follows the new right edge, 600 - 100 - 16 = 484, while y stays at 80 although the
        // area is now much higher.
        QCOMPARE(ball->position(), QPointF(484, 80));
        QVERIFY(!ball->animated());
    }

    void startPromptsInOrder()
    {
        HomeFixture fx;
        fx.signIn();
        answer(fx, QStringLiteral("/api/home_notice"),
               Json{{"id", 7}, {"title", ""}, {"content_html", "<p>Hello</p>"}, {"h5_url", " "}});
        auto* home = fx.attach<HomeViewModel>();
        QSignalSpy notices(home, &HomeViewModel::noticeRequested);
        QSignalSpy offer(home, &HomeViewModel::freeMemberOfferDue);
        // The agreement is asked for; nothing else comes yet.
        QVERIFY(fx.until([&] { return fx.app()->state().firstUseOpen; }));
        // With the update check over as well, the unaccepted agreement is the one thing left that
        // holds the notice back; settling then gives a wrongly raised notice time to appear before
        // the count.
        QVERIFY(fx.until([&] { return fx.app()->state().updateChecked; }));
        fx.settle();
        QCOMPARE(notices.count(), 0);

        fx.app()->acceptFirstUse();
        QVERIFY(fx.until([&] { return notices.count() == 1; }));
        // Marked seen before it shows; an empty title reads "Notice"; no link.
        QVERIFY(HomeNoticeSeen::contains(fx.store, 7));
        const QVariantMap notice = notices.first().first().toMap();
        QCOMPARE(notice.value("title").toString(), QStringLiteral("Notice"));
        QVERIFY(notice.value("link").toString().isEmpty());
        // The offer waits until the notice is answered, so it must not have come yet.
        QCOMPARE(offer.count(), 0);
        // Declining the notice is enough to release the offer; it does not depend on the main
        // button.
        home->answerNotice(notice.value("token").toInt(), false);
        QVERIFY(fx.until([&] { return offer.count() == 1; }));

        // Once per page: later changes raise no second round.
        fx.app()->openUpdateDialog(false);
        fx.app()->closeUpdateDialog();
        fx.settle();
        QCOMPARE(notices.count(), 1);
        QCOMPARE(offer.count(), 1);
    }

    // There is no sign-in here, so the banner is shown to load its notice without an account, and
    // the one request counted below follows from openBannerNotice.
    void bannerAndScroll()
    {
        HomeFixture fx;
        answer(fx, QStringLiteral("/api/home_notice"), Json{{"id", 3}, {"title", "   "}, {"content_html", "x"}});
        auto* home = fx.attach<HomeViewModel>();
        QVERIFY(fx.until([&] { return home->hasNotice(); }));
        // The banner treats a title of blanks as empty and falls back to "Notice"; the dialog
        // falls back only when the title is really empty, as in startPromptsInOrder.
        QCOMPARE(home->noticeTitle(), QStringLiteral("Notice"));
        QSignalSpy notices(home, &HomeViewModel::noticeRequested);
        home->openBannerNotice();
        QCOMPARE(notices.count(), 1);
        // The dialog keeps the blanks; the banner does not mark it seen.
        QCOMPARE(notices.first().first().toMap().value("title").toString(), QStringLiteral("   "));
        QVERIFY(!HomeNoticeSeen::contains(fx.store, 3));

        // The limit itself does not count: at 420 the floating button stays hidden and at 420.5 it
        // shows, so the offset must not be rounded to a whole number.
        home->scrolled(420);
        QVERIFY(!fx.app()->showFloatingButton());
        home->scrolled(420.5);
        QVERIFY(fx.app()->showFloatingButton());
        home->scrolled(12);
        QVERIFY(!fx.app()->showFloatingButton());
    }
};

// The clipboard used by the drawer test needs a QGuiApplication, so the variant of this macro
// without a GUI would not do.
QTEST_MAIN(TestViewModels)
#include "tst_view_models.moc"
