// The application state: the version check and what each answer does to the
// update dialog's flags, the start-up task that always ends in
// `updateChecked`, the first-use agreement's rules and its stored
// acceptance, the routing mode both ways, and the floating button.

#include "shell/shell_world.h"
#include "core/connect/connect_notifier.h"
#include "feature/app/app_notifier.h"
#include "feature/app/app_tray_route_mode.h"
#include "foundation/preferences/general_preferences.h"

#include <QSignalSpy>
#include <QtTest>

using namespace qel;
using namespace qel::test;
using Json = nlohmann::ordered_json;

// Lets the enum travel through a `QVariant` in the data tables. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(qel::UpdateCheckResult)

namespace {

const QString kUpdate = QStringLiteral("/api/update_version");

// JSON written with single quotes, for readable tables.
Json parsed(QByteArray text)
{
    // The text is taken by value because `replace` changes it in place. Every single quote is
    // turned, so a table text must not contain an apostrophe.
    return Json::parse(text.replace('\'', '"').toStdString());
}

// The holder once its start-up task (preferences, first check) has ended.
AppNotifier* started(ShellWorld& w)
{
    // Reading the provider creates the holder and sets off its start-up. Service answers and
    // stored preferences that the start-up should see must be in place before this call.
    AppNotifier* app = w.container->read(appNotifierProvider);
    // `QVERIFY` returns without a value and cannot be used in a function that returns a pointer,
    // so a timeout after ten seconds ends the run with `qFatal`.
    if (!QTest::qWaitFor([app] { return app->startupDone(); }, 10000))
        qFatal("the application state did not finish its start-up");
    return app;
}

}  // namespace

// Each test builds its own world, so no stored preference or service answer passes from one to
// another.
class TstAppState : public QObject {
    Q_OBJECT

private slots:
    void answers_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<UpdateCheckResult>("result");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<QVariant>("latest");
        QTest::addColumn<QVariant>("url");
        QTest::addColumn<QString>("notes");

        // An invalid variant stands for "no value" and is compared as `nullopt` further down.
        const QVariant none;
        QTest::newRow("offered") << QByteArray("{'has_update':1,'force_update':0,'latest_version':'4.0.0', 'download_url':'https://dl.test/qel.dmg','update_info':'Faster'}")
                                 << UpdateCheckResult::available << false << QVariant("4.0.0")
                                 << QVariant("https://dl.test/qel.dmg") << "Faster";
        // For `has_update` the number 2 counts as no, and so does the text 'true' in the next row.
        QTest::newRow("2 is no") << QByteArray("{'has_update':2}") << UpdateCheckResult::latest << false << none << none
                                 << "";
        QTest::newRow("text true is no") << QByteArray("{'has_update':'true'}") << UpdateCheckResult::latest << false
                                         << none << none << "";
        // The text '1' is accepted as a yes for `force_update`, and `has_update` is given here as
        // a real boolean.
        QTest::newRow("forced by text 1") << QByteArray("{'has_update':true,'force_update':'1'}")
                                          << UpdateCheckResult::available << true << none << none << "";
        // A null address is treated as a missing one, so `url` steps in. The address is kept even
        // though the answer offers no update.
        QTest::newRow("null download_url uses url") << QByteArray("{'has_update':0,'download_url':null,'url':'https://u.test/'}")
                                                    << UpdateCheckResult::latest << false << none
                                                    << QVariant("https://u.test/") << "";
        // Title and content are joined by a line break and a space; the tags are stripped and
        // `&amp;` becomes `&`.
        QTest::newRow("notes from an object") << QByteArray("{'has_update':0,'update_info':{'title':'New', 'content_html':'<p>Fish &amp; chips</p>'}}") << UpdateCheckResult::latest << false << none << none
                                              << "New\n Fish & chips";
        // Data of the wrong shape counts as "no update" with empty notes and not as a failed
        // check.
        QTest::newRow("data not an object") << QByteArray("[1,2]") << UpdateCheckResult::latest << false << none << none
                                            << "";
    }

    void answers()
    {
        QFETCH(QByteArray, data);
        QFETCH(UpdateCheckResult, result);
        QFETCH(bool, forced);
        QFETCH(QVariant, latest);
        QFETCH(QVariant, url);
        QFETCH(QString, notes);

        ShellWorld w;
        // The answer has no limit on its uses, so it also serves the second check at the end of
        // the test.
        w.answer(kUpdate, parsed(data));
        AppNotifier* app = started(w);
        const AppState& s = app->state();
        QVERIFY(s.updateChecked);
        QCOMPARE(s.currentVersion, ShellWorld::kVersion);
        // The whole body is compared, so an extra field in the request would fail here too.
        QCOMPARE(AccountWorld::bodyOf(w.requestsTo(kUpdate).first()), Json({{"version", "3.1.4"}}));
        // The version details are filled in after every readable answer, also without an update.
        // This check guards the dereferences below.
        QVERIFY(s.versionUpdate);
        QCOMPARE(s.updateDialogOpen, result == UpdateCheckResult::available);
        QCOMPARE(s.isUpdateForced, forced);
        QCOMPARE(s.versionUpdate->latestVersion, latest.isValid() ? std::optional(latest.toString()) : std::nullopt);
        QCOMPARE(s.versionUpdate->downloadUrl, url.isValid() ? std::optional(url.toString()) : std::nullopt);
        // Missing notes arrive as an empty text, never as `nullopt`, unlike the version and the
        // address.
        QCOMPARE(s.versionUpdate->updateContent, std::optional(notes));

        // The same answer asked for again gives the same outcome.
        QCOMPARE(wait(app->checkForUpdate()), result);
    }

    // A failed check changes nothing but still ends the start-up check, so
    // the home screen's start prompts never wait for ever.
    void failures_data()
    {
        // A `businessCode` other than 0 makes the service refuse; with 0 the row's data is served
        // instead.
        QTest::addColumn<int>("businessCode");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("service error") << 500 << QByteArray();
        // A version or address of the wrong type fails the whole check although `has_update` is 1.
        // An odd `has_update`, by contrast, is merely read as no.
        QTest::newRow("version is a number") << 0 << QByteArray("{'has_update':1,'latest_version':120}");
        QTest::newRow("address is a number") << 0 << QByteArray("{'has_update':1,'download_url':7}");
    }

    void failures()
    {
        QFETCH(int, businessCode);
        QFETCH(QByteArray, data);
        ShellWorld w;
        if (businessCode)
            w.fail(kUpdate, businessCode);
        else
            w.answer(kUpdate, parsed(data));
        AppNotifier* app = started(w);
        QVERIFY(app->state().updateChecked);
        QVERIFY(!app->state().versionUpdate);
        QVERIFY(!app->state().updateDialogOpen);
        // A check asked for by hand reports the failure as a result, so the caller has no
        // exception to handle.
        QCOMPARE(wait(app->checkForUpdate()), UpdateCheckResult::failed);
    }

    void openDialogKeepsItsForcedFlag()
    {
        ShellWorld w;
        w.answer(kUpdate, Json{{"has_update", 0}});
        AppNotifier* app = started(w);
        // The dialog is opened as forced by hand, since the first answer offered no update.
        app->openUpdateDialog(true);
        // This answer has no `force_update`. The open dialog takes the new version but keeps its
        // forced flag; closing it is what clears both flags.
        w.answer(kUpdate, Json{{"has_update", 1}, {"latest_version", "5.0.0"}});
        QCOMPARE(wait(app->checkForUpdate()), UpdateCheckResult::available);
        QCOMPARE(app->state().versionUpdate->latestVersion, std::optional(QStringLiteral("5.0.0")));
        QVERIFY(app->state().updateDialogOpen);
        QVERIFY(app->state().isUpdateForced);
        app->closeUpdateDialog();
        QVERIFY(!app->state().updateDialogOpen);
        QVERIFY(!app->state().isUpdateForced);
    }

    // The version is read from the application information once; later
    // checks send the text they have.
    void versionReadOnce()
    {
        ShellWorld w;
        w.answer(kUpdate, Json{{"has_update", 0}});
        AppNotifier* app = started(w);
        auto* info = w.container->read(appInfoProvider);
        AppInfoEntity other = info->state().value();
        other.version = QStringLiteral("9.9.9");
        // The application information changes after the start-up check has already used it. The
        // second request must still carry 3.1.4.
        info->setState(AsyncValue<AppInfoEntity>::data(other));
        wait(app->checkForUpdate());
        const auto requests = w.requestsTo(kUpdate);
        QCOMPARE(requests.size(), 2);
        QCOMPARE(AccountWorld::bodyOf(requests.last()), Json({{"version", "3.1.4"}}));
    }

    void firstUse_data()
    {
        // Nothing stored and a stored false behave alike: only a stored true keeps the agreement
        // closed.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("opens");
        QTest::newRow("nothing stored") << QVariant() << true;
        QTest::newRow("stored false") << QVariant(false) << true;
        QTest::newRow("stored true") << QVariant(true) << false;
    }

    void firstUse()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, opens);
        ShellWorld w;
        // Written before the holder exists, because acceptance is read during start-up.
        if (stored.isValid())
            QVERIFY(wait(w.store->setBool(AppNotifier::firstUseKey, stored.toBool())));
        AppNotifier* app = started(w);
        QCOMPARE(app->state().firstUseAccepted, !opens);
        // The spy is attached after the start-up, so it counts only what `openFirstUse` does.
        QSignalSpy changes(app, &Holder::changed);
        app->openFirstUse();
        QCOMPARE(app->state().firstUseOpen, opens);
        QCOMPARE(changes.size(), opens ? 1 : 0);  // accepted: the state is not even replaced
        // Signing out closes the agreement but leaves the acceptance as it was.
        app->logOut();
        QVERIFY(!app->state().firstUseOpen);
        QCOMPARE(app->state().firstUseAccepted, !opens);
    }

    void acceptanceIsStoredAndSurvivesSignOut()
    {
        ShellWorld w;
        AppNotifier* app = started(w);
        app->openFirstUse();
        app->acceptFirstUse();
        QVERIFY(!app->state().firstUseOpen);
        QVERIFY(app->state().firstUseAccepted);
        // The state changes at once while the write to the store follows later, so only the store
        // is checked with a retry.
        QTRY_COMPARE(w.store->getBool(AppNotifier::firstUseKey), std::optional<bool>(true));
        app->logOut();
        QVERIFY(app->state().firstUseAccepted);
        QCOMPARE(w.store->getBool(AppNotifier::firstUseKey), std::optional<bool>(true));
    }

    void routingModeBothWays()
    {
        ShellWorld w;
        AppNotifier* app = started(w);
        QCOMPARE(app->state().routeMode, RouteMode::smart);
        // This is the stored preference behind the mode. The two are kept in step both ways: a
        // change to the state is written here, and a change made here is taken over by the state.
        auto* stored = w.container->read(Preferences::connectionMode);

        app->setRouteMode(QStringLiteral("global"));
        QCOMPARE(app->state().routeMode, RouteMode::global);  // at once
        QTRY_COMPARE(stored->state(), ConnectionMode::global);

        // A change made elsewhere through the preference reaches the state.
        wait(stored->update(ConnectionMode::smart));
        QCOMPARE(app->state().routeMode, RouteMode::smart);
    }

    // The tray shows the application's mode and changes it the same way a
    // screen does: state at once, then the stored preference.
    void trayGoesThroughTheApplicationState()
    {
        ShellWorld w;
        // The tray's mode is rewired before the provider is first read, so the holder read below
        // is already the one backed by the application state.
        useApplicationTrayRouteMode(*w.container);
        AppNotifier* app = started(w);
        auto* stored = w.container->read(Preferences::connectionMode);
        TrayRouteMode* tray = w.container->read(trayRouteModeProvider);
        QCOMPARE(tray->mode(), ConnectionMode::smart);
        QSignalSpy changes(tray, &Holder::changed);

        tray->setMode(ConnectionMode::global);
        QCOMPARE(tray->mode(), ConnectionMode::global);
        QCOMPARE(app->state().routeMode, RouteMode::global);
        // One change is signalled for the tray's own call. The total of 2 at the end shows that
        // the finished write of "global" to the preference did not come back as another change.
        QCOMPARE(changes.size(), 1);
        QTRY_COMPARE(stored->state(), ConnectionMode::global);

        app->setRouteMode(QStringLiteral("smart"));
        QCOMPARE(tray->mode(), ConnectionMode::smart);
        app->setShowFloatingButton(true);  // other state changes leave the tray alone
        QCOMPARE(changes.size(), 2);
    }

    void followsConnectionAndFloatingButton()
    {
        ShellWorld w;
        AppNotifier* app = started(w);
        // The status comes from the scripted tunnel and passes through the connection's holders
        // before it reaches the state, so it is awaited with a retry.
        w.scripted().push(ConnectionStatus::connected());
        QTRY_VERIFY(app->state().isConnected);
        w.scripted().push(ConnectionStatus::disconnected());
        QTRY_VERIFY(!app->state().isConnected);

        QSignalSpy changes(app, &Holder::changed);
        // The button is already off, so setting it off again signals nothing. Turning it on
        // signals once.
        app->setShowFloatingButton(false);
        QCOMPARE(changes.size(), 0);
        app->setShowFloatingButton(true);
        QCOMPARE(changes.size(), 1);
        QVERIFY(app->showFloatingButton());
    }
};

QTEST_MAIN(TstAppState)
#include "tst_app_state.moc"
