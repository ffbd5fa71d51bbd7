// The eighteen methods as a page calls them, in a real web view, over the
// real holders: the user's record and token, the sign-in wait, application
// and device information, toasts, the clipboard, navigation, outside links
// and service requests against the local operator service. The shell's
// parts (page, router, toasts, system opener) are recording stand-ins.

#include "web_view_harness.h"

#include "core/account/login_state.h"
#include "core/account/stored_credentials.h"
#include "core/api/qel_api_exception.h"
#include "core/app_info/app_info_entity.h"
#include "core/links/link_providers.h"
#include "core/localization/locale_preferences.h"
#include "core/network/preferences_session_store.h"
#include "core/session/qel_session_provider.h"
#include "core/ui/toast.h"
#include "core/ui/toast_sinks.h"
#include "core/webview_bridge/diagnostic_log.h"
#include "core/webview_bridge/handlers/activity_bridge_handlers.h"
#include "notices/service_fixture.h"
#include "support/await.h"
#include "support/memory_secure_store.h"
#include "vpn_core/core/platform_values.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QtWebEngineQuick>

using namespace qel;
using namespace qel::test;

namespace {

// Stands where the desktop's browser would be for "https" addresses.
class BrowserStandIn : public QObject {
    Q_OBJECT
public slots:
    // A slot, because QDesktopServices calls its URL handler by method name through the
    // meta-object system.
    void open(const QUrl& url) { opened << url.toString(); }

public:
    QStringList opened;
};

}  // namespace

class MethodsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceFixture> m_fx;
    PageServer m_server;
    // Views opened by openView get this same host, so a change to its flags reaches them at once,
    // and their navigation ends up in one list.
    FakeHost m_host;
    // The toasts' timers run on this clock while a toast test moves it; it
    // outlives every timer started on it.
    FakeClock m_toastClock;
    // Held here and in the container, so a test can set its answer and read what was opened.
    std::shared_ptr<RecordingOpener> m_opener;
    std::unique_ptr<WebViewHarness> m_web;
    // Filled by the callbacks from handlers(), whichever view made the call. The titles and the
    // ready count are not cleared anywhere, so pageCallbacksAndTracking relies on being the one
    // test that sets a title or calls app.ready.
    QStringList m_titles;
    int m_ready = 0;
    QList<QPair<QString, Json>> m_emitted;
    QList<DiagnosticNote> m_notes;
    std::unique_ptr<DiagnosticLog::Observer> m_observer;

    ProviderContainer& container() { return m_fx->container; }

    // Signs in or out as the client's storage sees it, by writing or leaving out the user's id and
    // token; no sign-in page or request takes part. The last check asks the bridge itself, so a
    // test does not go on with a state that the handlers read differently.
    void signIn(bool on)
    {
        const auto id = on ? std::optional<QString>(QStringLiteral("1001")) : std::nullopt;
        const auto token = on ? std::optional<QString>(m_fx->token) : std::nullopt;
        QVERIFY(test::await(storeOptionalText(container(), Preferences::userId, id)));
        QVERIFY(test::await(storeOptionalText(container(), Preferences::accessToken, token)));
        QCOMPARE(bridgeIsLoggedIn(&container()), on);
    }

    // Builds the methods for one view, with the page callbacks recording into this object. The
    // sign-in wait is a parameter because the default is far too long for a test that wants to see
    // it run out; requireLoginTimesOut passes 50 ms.
    BridgeHandlerList handlers(qint64 signInWaitMs = RequireLoginHandler::kDefaultWaitMs)
    {
        ActivityBridgeCallbacks callbacks;
        callbacks.onTitle = [this](const QString& t) { m_titles << t; };
        callbacks.onReady = [this] { ++m_ready; };
        callbacks.onEmit = [this](const QString& e, const Json& d) { m_emitted << qMakePair(e, d); };
        callbacks.signInWaitMs = signInWaitMs;
        return buildActivityBridgeHandlers(std::move(callbacks));
    }

    // Returns a view whose page has loaded, so the caller can call methods at once. Trust and the
    // sign-in wait are fixed for the view when it is made, which is why tests that need others
    // open a second one.
    std::unique_ptr<WebViewHarness> openView(BridgeTrust trust, qint64 signInWaitMs)
    {
        auto web = std::make_unique<WebViewHarness>(&container(), &m_host, handlers(signInWaitMs), trust);
        // QVERIFY leaves a function with a bare return, which one that returns a value cannot do,
        // so a failure ends the program here.
        if (!web->load(m_server.url(QStringLiteral("/activity"))))
            qFatal("the activity page did not load");
        return web;
    }

    // The form of a rejection. The keys stand in the order the bridge sends them, since
    // QCOMPARE_JSON compares text. Tests with a local variable called code reach it as
    // MethodsTest::code.
    static Json code(int c, const QString& msg) { return Json{{"code", c}, {"msg", msg.toStdString()}}; }

private slots:
    void initTestCase()
    {
        // First of all, so that notes made while the rest is set up are caught too.
        m_observer = std::make_unique<DiagnosticLog::Observer>([this](const DiagnosticNote& n) { m_notes << n; });
        m_fx = std::make_unique<ServiceFixture>();
        // The stored token lives in the credential store; here in memory.
        const QString file = m_fx->dir.filePath(QStringLiteral("preferences.json"));
        // The overrides have to be in place before the first read of what they replace; the
        // preferences store is first asked for below. The path is captured by value because the
        // lambda runs later, when it is needed.
        container().overrideWith(preferencesConfigProvider, [file](Ref&) {
            PreferencesConfig config;
            config.filePath = file;
            config.secureStore = std::make_shared<MemorySecureStore>();
            return new ValueHolder<PreferencesConfig>(config);
        });
        // The HTTP client follows the stored credentials, as in the client.
        container().overrideWith(apiSessionStoreProvider,
                                 [](Ref& ref) -> ApiSessionStore* { return new PreferencesSessionStore(ref.container()); });
        container().overrideWith(environmentProvider,
                                 [](Ref&) { return new ValueHolder<Environment>(Environment::prod); });
        const PreferencesStorePtr store = m_fx->preferences();
        // appAndDeviceInfo expects this id back from device.getInfo.
        QVERIFY(test::await(store->setString(QStringLiteral("device_id"), QStringLiteral("device-of-test"))));
        // The kit's toasts, as the client shows them.
        container().read(toastSinkProvider)->set(std::make_shared<UiToastSink>(container()));
        m_opener = std::make_shared<RecordingOpener>();
        container().read(systemUrlOpenerProvider)->set(m_opener);
        // The page must be known to the server before openView loads it, and the view comes last
        // because its handlers use what was set up above.
        m_server.page(QStringLiteral("/activity"), testPage());
        m_web = openView(BridgeTrust::trusted, RequireLoginHandler::kDefaultWaitMs);
    }
    void cleanupTestCase()
    {
        // The view goes before the fixture, as its handlers work on the fixture's container. The
        // fixture has to stay until the loop below has compared the notes with its token.
        m_web.reset();
        // Whatever the pages sent, the stored token never reached a note.
        for (const DiagnosticNote& n : std::as_const(m_notes)) {
            QVERIFY2(!(n.message + n.error).contains(m_fx->token), qPrintable(n.message));
        }
        m_observer.reset();
        m_fx.reset();
    }
    // Runs before each data row as well, not just once for a test function.
    void init()
    {
        m_opener->opened.clear();
        m_opener->answer = true;
        m_host.nav.calls.clear();
        m_host.nav.poppable = true;
        m_host.shown = true;
        m_host.dark = false;
        m_fx->service.clearSwitches();
        // Lets httpRequest take requests[0] for the request of its own row, and lets a count of 0
        // mean that this test sent nothing.
        m_fx->service.clearRequests();
        // Signed in is the starting state; tests about the signed-out state call signIn(false)
        // themselves.
        signIn(true);
    }

    // "record" is the account answer given by the service, and empty means that no account is
    // fetched at all. "<permanent>" in "expected" is replaced in userInfo by the client's own
    // localized text.
    void userInfo_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("signed out") << false << QByteArray() << QByteArray(R"({"isLoggedIn":false})");
        // The sign-in alone does not fill in empty fields: without a record the page gets just the
        // flag and can tell "not loaded yet" from an account without memberships.
        QTest::newRow("no account record yet") << true << QByteArray() << QByteArray(R"({"isLoggedIn":true})");
        // The service's loose types become fixed ones: group "2" turns into the number 2, level 3
        // into the text "3", and expire_at "1700000000" into a number. is_forever holds for "1"
        // but not for 2. The permanent entry shows the localized text in place of "x", while the
        // other keeps the text it was sent with. One active entry is enough for hasAnyActiveVip.
        QTest::newRow("memberships")
            << true
            << QByteArray(R"({"uid":"1001","tel":"138","email":"a@qel.test","info":[)"
                          R"({"vip_group":"2","vip_level":3,"expire_at":"1700000000","is_forever":"1","is_active":true,"expire_at_text":"x"},)"
                          R"({"vip_group":1,"vip_level":"gold","expire_at":1800000000,"is_forever":2,"is_active":0,"expire_at_text":"2027-01-01"}]})")
            << QByteArray(R"({"isLoggedIn":true,"uid":"1001","tel":"138","email":"a@qel.test","hasAnyActiveVip":true,)"
                          R"("vips":[{"group":2,"level":"3","expireAt":1700000000,"isForever":true,"isActive":true,"expireText":"<permanent>"},)"
                          R"({"group":1,"level":"gold","expireAt":1800000000,"isForever":false,"isActive":false,"expireText":"2027-01-01"}]})");
        // A numeric uid becomes text, and absent contacts become empty strings.
        QTest::newRow("no info")
            << true << QByteArray(R"({"uid":1001})")
            << QByteArray(R"({"isLoggedIn":true,"uid":"1001","tel":"","email":"","hasAnyActiveVip":false,"vips":[]})");
        // An info that is an object is not taken as a list of one; it gives no memberships.
        // Contacts that are null read as empty, as absent ones do.
        QTest::newRow("info not a list, contacts null")
            << true << QByteArray(R"({"uid":"1001","tel":null,"email":null,"info":{"vip_group":1}})")
            << QByteArray(R"({"isLoggedIn":true,"uid":"1001","tel":"","email":"","hasAnyActiveVip":false,"vips":[]})");
        // The 5 is not dropped but becomes an entry of default values, so the list keeps its
        // length and order. The second entry shows that is_active "1" counts as true even with the
        // other fields absent.
        QTest::newRow("entry not an object")
            << true << QByteArray(R"({"uid":"1001","info":[5,{"is_active":"1"}]})")
            << QByteArray(R"({"isLoggedIn":true,"uid":"1001","tel":"","email":"","hasAnyActiveVip":true,"vips":[)"
                          R"({"group":0,"level":"","expireAt":0,"isForever":false,"isActive":false,"expireText":""},)"
                          R"({"group":0,"level":"","expireAt":0,"isForever":false,"isActive":true,"expireText":""}]})");
    }
    void userInfo()
    {
        QFETCH(bool, signedIn);
        QFETCH(QByteArray, record);
        QFETCH(QByteArray, expected);
        container().invalidate(qelSessionProvider);  // a session without an account record
        if (!record.isEmpty()) {
            // The answer must be set before the refresh asks for it. The refresh runs under the
            // sign-in made by init; the row's own state is set only after it.
            m_fx->answer(QStringLiteral("/api/get_userinfo"), Json::parse(record.toStdString()));
            test::await(container().read(qelSessionProvider)->refreshAccount());
        }
        signIn(signedIn);
        const QString permanent = apiText(QStringLiteral("vip.permanent"));
        // With an empty text the replacement would expect an empty expireText and hide a missing
        // translation.
        QVERIFY(!permanent.isEmpty());
        const QString want = QString::fromUtf8(expected).replace(QStringLiteral("<permanent>"), permanent);
        QCOMPARE(jsonText(resolved(m_web->callAndWait(QStringLiteral("user.getInfo")))), want);
    }

    // The token needs two things at once, a signed-in user and a trusted view, and lacking either
    // gives the same 401 answer, so a page cannot tell from it which one was missing.
    void tokenNeedsSignInAndTrust()
    {
        QCOMPARE_JSON(resolved(m_web->callAndWait(QStringLiteral("user.getToken"))),
                      (Json{{"token", m_fx->token.toStdString()}}));
        signIn(false);
        QCOMPARE_JSON(rejection(m_web->callAndWait(QStringLiteral("user.getToken"))), code(401, "login required"));

        // An activity rebuilt from an address gets none of the user's data,
        // signed in or not; other methods still serve it.
        signIn(true);
        // Opened beside m_web on the same container, so the same signed-in user is served in one
        // view and refused in the other.
        auto untrusted = openView(BridgeTrust::untrusted, RequireLoginHandler::kDefaultWaitMs);
        for (const QString& method : {QStringLiteral("user.getToken"), QStringLiteral("user.getInfo")})
            QCOMPARE_JSON(rejection(untrusted->callAndWait(method)), code(401, "login required"));
        QCOMPARE_JSON(rejection(untrusted->callAndWait(QStringLiteral("http.request"),
                                                       QStringLiteral("{method: 'GET', path: '/api/checkin_status'}"))),
                      code(401, "login required"));
        // The refusal comes before the request goes out: the service has not seen it.
        QCOMPARE(m_fx->service.requestCount(QStringLiteral("/api/checkin_status")), 0);
        QCOMPARE_JSON(resolved(untrusted->callAndWait(QStringLiteral("app.getInfo")))["platform"], "macos");
    }

    void requireLoginWhileSignedIn()
    {
        QCOMPARE_JSON(resolved(m_web->callAndWait(QStringLiteral("auth.requireLogin"))), (Json{{"isLoggedIn", true}}));
        // A user who is already signed in is answered directly, with no sign-in page pushed.
        QVERIFY(m_host.nav.calls.isEmpty());
    }

    void requireLoginUntilSignedIn()
    {
        signIn(false);
        // call returns without waiting for the promise. Its outcome is filed under the name
        // "wait", which the page keeps in R.wait and outcome() reads later.
        m_web->call(QStringLiteral("wait"), QStringLiteral("auth.requireLogin"));
        QVERIFY(WebViewHarness::waitUntil([&] { return !m_host.nav.calls.isEmpty(); }));
        QCOMPARE(m_host.nav.calls, QStringList{QStringLiteral("push /auth")});
        // The provider exists because the waiting handler watches it, which makes it a sign that
        // the wait has begun and, further down, that it has ended.
        QVERIFY(container().exists(loginStateProvider));
        // Still null: pushing the sign-in page does not settle the promise.
        QCOMPARE_JSON(m_web->json(QStringLiteral("R.wait")), Json());
        // Storing the credentials is enough to end the wait; nothing tells the handler directly.
        signIn(true);
        QCOMPARE_JSON(resolved(m_web->outcome(QStringLiteral("wait"))), (Json{{"isLoggedIn", true}}));
        // The wait's watch on the login flag is gone with it.
        QVERIFY(WebViewHarness::waitUntil([&] { return !container().exists(loginStateProvider); }));
    }

    void requireLoginTimesOut()
    {
        signIn(false);
        m_host.shown = false;  // a page no longer shown opens no sign-in page
        // The wait of 50 ms runs out without a sign-in. This view is a second one, as the wait
        // cannot be changed on m_web.
        auto shortWait = openView(BridgeTrust::trusted, 50);
        // The code is the 401 of a missing sign-in, and the text alone tells a wait that ran out
        // from a plain refusal.
        QCOMPARE_JSON(rejection(shortWait->callAndWait(QStringLiteral("auth.requireLogin"))),
                      code(401, "login timeout"));
        QVERIFY(m_host.nav.calls.isEmpty());
        // A wait that ran out must drop its watch just as one that succeeded does.
        QVERIFY(WebViewHarness::waitUntil([&] { return !container().exists(loginStateProvider); }));
    }

    void appAndDeviceInfo()
    {
        // The application's information is loaded asynchronously, so it has to be settled before
        // its value is read.
        m_fx->settle(appInfoProvider);
        const AppInfoEntity info = container().read(appInfoProvider)->state().value();
        const QString os = platform::operatingSystemVersion();
        const QString language = languageCode(container().read(localePreferencesProvider)->value());
        Json expected{{"appName", info.name.toStdString()},
                      {"appVersion", info.version.toStdString()},
                      {"buildNumber", info.buildNumber.toStdString()},
                      {"packageName", info.packageName.toStdString()},
                      {"platform", "macos"},
                      {"osVersion", os.toStdString()},
                      {"channel", "main"},
                      {"adChannel", "official"},
                      {"locale", language.toStdString()},
                      {"theme", "light"}};
        // The expected values come from the same source as the answer, so two empty ones would
        // match; this rules it out for the name and the version.
        QVERIFY(!info.name.isEmpty() && !info.version.isEmpty());
        QCOMPARE_JSON(resolved(m_web->callAndWait(QStringLiteral("app.getInfo"))), expected);
        m_host.dark = true;
        // Writing to a key that is there keeps its place, so the order compared stays right.
        expected["theme"] = "dark";
        QCOMPARE_JSON(resolved(m_web->callAndWait(QStringLiteral("app.getInfo"))), expected);
        m_host.shown = false;
        // The host still says dark, but a page that is not shown gets "light": the theme is asked
        // for only while it is shown.
        expected["theme"] = "light";
        QCOMPARE_JSON(resolved(m_web->callAndWait(QStringLiteral("app.getInfo"))), expected);

        QCOMPARE_JSON(resolved(m_web->callAndWait(QStringLiteral("device.getInfo"))),
                      (Json{{"deviceId", "device-of-test"},
                            {"platform", "macos"},
                            {"osVersion", os.toStdString()},
                            {"isPhysicalDevice", true}}));
    }

    // A kind of -1 marks the row that must be refused and show no toast. The rows without a
    // duration also fix the time for each kind: 2500 ms for info and warning, 2000 for success and
    // 3000 for error.
    void toasts_data()
    {
        QTest::addColumn<QString>("params");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("durationMs");
        QTest::newRow("info by default") << "{message: 'hi'}" << int(ToastKind::Info) << "hi" << 2500;
        QTest::newRow("success") << "{message: 'ok', type: 'success'}" << int(ToastKind::Success) << "ok" << 2000;
        QTest::newRow("error") << "{message: 'e', type: 'error'}" << int(ToastKind::Error) << "e" << 3000;
        QTest::newRow("warning") << "{message: 'w', type: 'warning'}" << int(ToastKind::Warning) << "w" << 2500;
        // An unknown type falls back to info, with its time as well, and is not refused.
        QTest::newRow("other kind") << "{message: 'o', type: 'fatal'}" << int(ToastKind::Info) << "o" << 2500;
        QTest::newRow("duration") << "{message: 's', type: 'success', duration: 1234}" << int(ToastKind::Success)
                                  << "s" << 1234;
        // A duration must be a number. Text is ignored without an error, so the toast gets the
        // 2000 ms of its kind and not 1234.
        QTest::newRow("duration as text") << "{message: 's', type: 'success', duration: '1234'}"
                                          << int(ToastKind::Success) << "s" << 2000;
        QTest::newRow("no message") << "{type: 'error'}" << -1 << "" << 0;
    }
    void toasts()
    {
        QFETCH(QString, params);
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(int, durationMs);
        // The destructor puts the usual clock back however the test ends, also when a failed
        // comparison returns early.
        struct UseClock {
            explicit UseClock(Clock* c) { Clock::setInstance(c); }
            ~UseClock() { Clock::setInstance(nullptr); }
        } useClock(&m_toastClock);
        Toast* toast = container().read(toastProvider);
        // Clears what an earlier row may have left; the clock is moved on so that a toast on its
        // way out is gone before the count.
        toast->hide();
        m_toastClock.advance(1000);
        QCOMPARE(toast->active()->rowCount(), 0);

        const Json outcome = m_web->callAndWait(QStringLiteral("ui.showToast"), params);
        // A reference to the live list, so the sizes read after moving the clock show toasts that
        // have gone.
        const auto& items = toast->active()->items();
        if (kind < 0) {
            QCOMPARE_JSON(rejection(outcome), code(1001, QStringLiteral("参数 message 必填")));
            QCOMPARE(items.size(), size_t(0));
            return;
        }
        // The harness's way of showing a promise that resolved without a value, which JSON could
        // not tell from null.
        QCOMPARE_JSON(resolved(outcome), "<undefined>");
        QCOMPARE(items.size(), size_t(1));
        QCOMPARE(int(items[0].kind), kind);
        QCOMPARE(items[0].message, message);
        // Tests the end to the millisecond: for 2500 ms the toast is still there after 2499 and
        // gone after one more.
        m_toastClock.advance(durationMs - 1);
        QCOMPARE(items.size(), size_t(1));
        m_toastClock.advance(1);
        QCOMPARE(items.size(), size_t(0));
    }

    void loadingIndicator()
    {
        Toast* toast = container().read(toastProvider);
        // Called without a message, so the default text is shown.
        m_web->callAndWait(QStringLiteral("ui.showLoading"));
        QVERIFY(toast->loadingShown());
        QCOMPARE(toast->loadingMessage(), QStringLiteral("加载中..."));
        // A second call while the indicator is up changes its text, and one hideLoading is enough
        // to end both.
        m_web->callAndWait(QStringLiteral("ui.showLoading"), QStringLiteral("{message: '稍等'}"));
        QCOMPARE(toast->loadingMessage(), QStringLiteral("稍等"));
        QCOMPARE_JSON(resolved(m_web->callAndWait(QStringLiteral("ui.hideLoading"))), "<undefined>");
        QVERIFY(!toast->loadingShown());
    }

    void clipboard()
    {
        QCOMPARE_JSON(resolved(m_web->callAndWait(QStringLiteral("clipboard.copy"), QStringLiteral("{text: 'code-42'}"))),
                      "<undefined>");
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("code-42"));
        // Sharing here means copying the text to the clipboard; the subject is left out, and the
        // answer says "copied" so the page can tell its user.
        QCOMPARE_JSON(resolved(m_web->callAndWait(QStringLiteral("share.invoke"),
                                                  QStringLiteral("{text: 'join me', subject: 'ignored'}"))),
                      (Json{{"copied", true}}));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("join me"));
        QCOMPARE_JSON(rejection(m_web->callAndWait(QStringLiteral("clipboard.copy"), QStringLiteral("{text: ''}"))),
                      code(1001, QStringLiteral("参数 text 必填")));
        // The refused call must leave the earlier text in place and not clear the clipboard.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("join me"));
        QVERIFY(m_opener->opened.isEmpty());
    }

    // "calls" is what the navigator must have been asked, in its recorded form, and "refusal" is
    // the text of a 1001 error, where empty means that the call must resolve.
    void navigation_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("params");
        QTest::addColumn<bool>("poppable");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("push with query") << "nav.openNative" << "{route: '/vip?group=2'}" << true << true
                                         << QStringList{"push /vip?group=2"} << "";
        QTest::newRow("replace") << "nav.openNative" << "{route: '/settings', replace: true}" << true << true
                                 << QStringList{"replace /settings"} << "";
        // Just a real true replaces; other values are ignored and the page is pushed.
        QTest::newRow("replace not a boolean") << "nav.openNative" << "{route: '/settings', replace: 'yes'}" << true
                                               << true << QStringList{"push /settings"} << "";
        QTest::newRow("no leading slash") << "nav.openNative" << "{route: 'vip'}" << true << true << QStringList{}
                                          << "route 必须以 / 开头";
        QTest::newRow("no route") << "nav.openNative" << "{}" << true << true << QStringList{} << "参数 route 必填";
        // Resolves like a success although nothing is opened, so a page left in the background
        // cannot move the user and gets no error either.
        QTest::newRow("page not shown") << "nav.openNative" << "{route: '/vip'}" << true << false << QStringList{}
                                        << "";
        QTest::newRow("close goes back") << "nav.closePage" << "{}" << true << true << QStringList{"pop"} << "";
        // With nothing to go back to, closing leads to the home page instead of leaving an empty
        // router.
        QTest::newRow("close goes home") << "nav.closePage" << "{}" << false << true << QStringList{"go /"} << "";
        QTest::newRow("close when not shown") << "nav.closePage" << "{}" << true << false << QStringList{} << "";
    }
    void navigation()
    {
        QFETCH(QString, method);
        QFETCH(QString, params);
        QFETCH(bool, poppable);
        QFETCH(bool, shown);
        QFETCH(QStringList, calls);
        QFETCH(QString, refusal);
        // Both flags are read by the handler during the call, so they have to be set before it.
        m_host.nav.poppable = poppable;
        m_host.shown = shown;
        const Json outcome = m_web->callAndWait(method, params);
        if (refusal.isEmpty())
            QCOMPARE_JSON(resolved(outcome), "<undefined>");
        else
            QCOMPARE_JSON(rejection(outcome), code(1001, refusal));
        // Compared after a refusal too, where the list must be empty.
        QCOMPARE(m_host.nav.calls, calls);
    }

    // "accepted" is what the system opener answers. A code of 0 means that the call must resolve,
    // 1004 that the system was asked but declined, and 1001 that the address was refused before
    // the system was asked.
    void openUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("msg");
        QTest::newRow("https") << "https://qel.test/a?b=1" << true << 0 << "";
        QTest::newRow("upper-case http") << "HTTP://qel.test/" << true << 0 << "";
        QTest::newRow("system refuses") << "https://qel.test/" << false << 1004 << "无法打开链接";
        // This row and the four after it have no host part, and they get the message about an
        // invalid link.
        QTest::newRow("mail address") << "mailto:help@qel.test" << true << 1001 << "url 必须是有效链接";
        QTest::newRow("telephone") << "tel:+861012345678" << true << 1001 << "url 必须是有效链接";
        QTest::newRow("script") << "javascript:alert(1)" << true << 1001 << "url 必须是有效链接";
        QTest::newRow("file") << "file:///etc/passwd" << true << 1001 << "url 必须是有效链接";
        QTest::newRow("no scheme") << "qel.test/path" << true << 1001 << "url 必须是有效链接";
        // Unlike the rows before, this address and the next have a host and are refused for their
        // scheme, with a message of its own.
        QTest::newRow("file transfer") << "ftp://files.qel.test/x" << true << 1001 << "url 仅支持 http/https";
        QTest::newRow("application scheme") << "qelapp://open/vip" << true << 1001 << "url 仅支持 http/https";
    }
    void openUrl()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        QFETCH(int, code);
        QFETCH(QString, msg);
        m_opener->answer = accepted;
        // quoted makes a JavaScript string of the address, so characters in it cannot break the
        // script.
        const Json outcome = m_web->callAndWait(QStringLiteral("nav.openUrl"),
                                                QStringLiteral("{url: %1}").arg(WebViewHarness::quoted(url)));
        if (code == 0)
            QCOMPARE_JSON(resolved(outcome), "<undefined>");
        else
            QCOMPARE_JSON(rejection(outcome), MethodsTest::code(code, msg));
        // Only web addresses ever reach the system.
        QCOMPARE(m_opener->opened.size(), code == 1001 ? 0 : 1);
    }

    // In the client the address goes to the desktop's own handler.
    void desktopOpenerGetsWebAddresses()
    {
        BrowserStandIn browser;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        container().read(systemUrlOpenerProvider)->set(std::make_shared<DesktopUrlOpener>());
        const Json outcome = m_web->callAndWait(QStringLiteral("nav.openUrl"),
                                                QStringLiteral("{url: 'https://qel.test/invite?c=1'}"));
        // Put back before the first comparison: a failing one leaves the function at once, and the
        // tests after it would then open addresses in the real desktop.
        container().read(systemUrlOpenerProvider)->set(m_opener);
        // The handler points to the local browser object, so it has to be removed before that goes
        // out of scope.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE_JSON(resolved(outcome), "<undefined>");
        QCOMPARE(browser.opened, QStringList{QStringLiteral("https://qel.test/invite?c=1")});
    }

    void pageCallbacksAndTracking()
    {
        QCOMPARE_JSON(resolved(m_web->callAndWait(QStringLiteral("ui.setTitle"), QStringLiteral("{title: '邀请'}"))),
                      "<undefined>");
        QCOMPARE_JSON(rejection(m_web->callAndWait(QStringLiteral("ui.setTitle"), QStringLiteral("{title: ''}"))),
                      code(1001, QStringLiteral("参数 title 必填")));
        // One title only: the empty one was refused before it reached the callback.
        QCOMPARE(m_titles, QStringList{QStringLiteral("邀请")});

        m_web->callAndWait(QStringLiteral("app.ready"));
        QCOMPARE(m_ready, 1);

        // Emptied so that the two events below are at indexes 0 and 1.
        m_emitted.clear();
        m_web->callAndWait(QStringLiteral("event.emit"), QStringLiteral("{event: 'shared', data: {n: 1}}"));
        // Goes through the page's own JSBridge.emit instead of a plain call. No data is given, and
        // the callback gets null for it. The closing "true" makes the script's result a plain
        // value; the promise's outcome is read by its name below.
        m_web->evaluate(QStringLiteral("track('viaEmit', JSBridge.emit('opened')); true"));
        QCOMPARE_JSON(resolved(m_web->outcome(QStringLiteral("viaEmit"))), "<undefined>");
        QCOMPARE(m_emitted.size(), 2);
        QCOMPARE(m_emitted[0].first, QStringLiteral("shared"));
        QCOMPARE_JSON(m_emitted[0].second, (Json{{"n", 1}}));
        QCOMPARE(m_emitted[1].first, QStringLiteral("opened"));
        QCOMPARE_JSON(m_emitted[1].second, Json());

        // A page's tracking props may carry anything, the token included:
        // the note masks it and escapes what would break the line.
        m_notes.clear();
        // "\\n" in this source is "\n" in the script, so the name holds a real line feed. In the
        // note it must be a backslash and an n again, or the page could start a line that looks
        // like one of the client's own.
        m_web->callAndWait(QStringLiteral("track.event"),
                           QStringLiteral("{name: 'share\\nINFO forged line', props: {t: %1, n: 1}}")
                               .arg(WebViewHarness::quoted(m_fx->token)));
        QCOMPARE(m_notes.size(), 1);
        QCOMPARE(m_notes[0].source, QStringLiteral("JSBridge.track"));
        QCOMPARE(m_notes[0].message,
                 QStringLiteral(R"(track share\nINFO forged line props={"t":"********","n":1})"));
    }

    // The page's console is page text too: noted cut, escaped and masked,
    // without the address's query, and no longer printed by the view itself.
    void consoleMessagesAreNotedAsPageText()
    {
        // Static because a Qt message handler is a plain function pointer, so the lambda can
        // capture nothing. It therefore outlives the test and is emptied at the start.
        static QStringList jsMessages;
        jsMessages.clear();
        // Installs the handler when it is made and restores the earlier one on the way out, also
        // after a failed comparison. Messages of other categories are dropped meanwhile.
        struct Capture {
            QtMessageHandler previous = qInstallMessageHandler(
                [](QtMsgType, const QMessageLogContext& context, const QString& message) {
                    if (QByteArray(context.category) == "js")
                        jsMessages << message;
                });
            ~Capture() { qInstallMessageHandler(previous); }
        } capture;
        m_notes.clear();
        m_server.page(QStringLiteral("/console"), testPage());
        // The address carries a query with a signature, which the note must not repeat.
        QVERIFY(m_web->load(m_server.url(QStringLiteral("/console?app_key=K&sign=S"))));
        m_web->evaluate(QStringLiteral("console.error('token=' + %1 + '\\nnext line'); true")
                            .arg(WebViewHarness::quoted(m_fx->token)));
        // The console's text arrives from the page's process some time after the script has run,
        // so it has to be waited for.
        const bool noted = WebViewHarness::waitUntil([&] {
            return std::any_of(m_notes.begin(), m_notes.end(),
                               [](const DiagnosticNote& n) { return n.source == u"JSBridge.console"; });
        });
        QVERIFY(noted);
        // The check above makes sure that there is such a note, so the iterator can be used
        // without comparing it with end().
        const auto note = std::find_if(m_notes.begin(), m_notes.end(),
                                       [](const DiagnosticNote& n) { return n.source == u"JSBridge.console"; });
        // The opening bracket starts the place in the page that the message came from; what
        // follows varies with the server's address and is not compared.
        QVERIFY2(note->message.startsWith(QStringLiteral("console error: token=********\\nnext line (")),
                 qPrintable(note->message));
        QVERIFY(!note->message.contains(u'?'));
        QVERIFY(jsMessages.isEmpty());
        // m_web is shared, and the other tests expect it to show the activity page.
        QVERIFY(m_web->load(m_server.url(QStringLiteral("/activity"))));
    }

    // "serviceSwitch" tells the local service how to misbehave, as JSON, and empty leaves it
    // alone. "sent" is the method the service must have seen, and empty means that no request may
    // have gone out. A "msg" of "*" stands for some text that is not empty.
    void httpRequest_data()
    {
        QTest::addColumn<QString>("params");
        QTest::addColumn<QByteArray>("serviceSwitch");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QByteArray>("sent");
        const QString checkin = QStringLiteral("{method: 'get', path: '/api/checkin_status'}");
        QTest::newRow("lower-case method") << checkin << QByteArray() << 0 << "" << QByteArray("GET");
        QTest::newRow("post with body and query")
            << "{method: 'Post', path: '/api/feedback_commit', data: {type: 1, content: 'hello there'}, query: {q: 1}}" << QByteArray()
            << 0 << "" << QByteArray("POST");
        // The method is turned to upper case before it is checked, which the message shows; "get"
        // and "Post" above pass for the same reason.
        QTest::newRow("unsupported method") << "{method: 'patch', path: '/api/checkin_status'}" << QByteArray()
                                            << 1001 << "method 不支持: PATCH" << QByteArray();
        QTest::newRow("no method") << "{path: '/api/checkin_status'}" << QByteArray() << 1001 << "参数 method 必填"
                                   << QByteArray();
        QTest::newRow("no path") << "{method: 'GET'}" << QByteArray() << 1001 << "参数 path 必填" << QByteArray();
        QTest::newRow("outside the service tree")
            << "{method: 'GET', path: '/admin/requests'}" << QByteArray() << 1004
            << apiText(QStringLiteral("errors.endpointNotAllowed")) << QByteArray();
        // The path starts with "/api/" and would pass a plain prefix test, yet ".." leads out of
        // the tree. It gets the same refusal as a path that is openly outside.
        QTest::newRow("climbing out") << "{method: 'GET', path: '/api/../admin/reset'}" << QByteArray() << 1004
                                      << apiText(QStringLiteral("errors.endpointNotAllowed")) << QByteArray();
        // The service's own error codes reach the page with 2000 added, which keeps them apart
        // from the bridge's: 1234 becomes 3234, and 7 in the next row 2007.
        QTest::newRow("business error") << checkin << QByteArray(R"({"businessCode":1234,"message":"refused"})")
                                        << 3234 << "refused" << QByteArray("GET");
        QTest::newRow("business error without message")
            << checkin << QByteArray(R"({"businessCode":7,"message":""})") << 2007
            << apiText(QStringLiteral("errors.requestFailed")) << QByteArray("GET");
        // An error code sent along with HTTP status 400 is shifted in the same way, 40043 to
        // 42043, and the text is the client's own for that code.
        QTest::newRow("line permission") << checkin << QByteArray(R"({"httpStatus":400,"httpErrCode":40043})")
                                         << 42043 << apiText(QStringLiteral("errors.lineNoPermission"))
                                         << QByteArray("GET");
        // A bare HTTP failure has no service code to pass on, so it becomes the bridge's 1004, as
        // do a dropped connection and an answer that cannot be read.
        QTest::newRow("HTTP failure") << checkin << QByteArray(R"({"httpStatus":503})") << 1004
                                      << QelApiException::httpFailed(503).message() << QByteArray("GET");
        QTest::newRow("no answer") << checkin << QByteArray(R"({"drop":true})") << 1004
                                   << apiText(QStringLiteral("errors.networkRequestFailed")) << QByteArray("GET");
        QTest::newRow("undecodable answer") << checkin << QByteArray(R"({"rawBody":"<html>"})") << 1004 << "*"
                                            << QByteArray("GET");
    }
    void httpRequest()
    {
        QFETCH(QString, params);
        QFETCH(QByteArray, serviceSwitch);
        QFETCH(int, code);
        QFETCH(QString, msg);
        QFETCH(QByteArray, sent);
        if (!serviceSwitch.isEmpty()) {
            const Json j = Json::parse(serviceSwitch.toStdString());
            service::ServiceSwitch sw;
            sw.businessCode = j.value("businessCode", 0);
            sw.message = QString::fromStdString(j.value("message", std::string()));
            sw.httpStatus = j.value("httpStatus", 0);
            // These two are set only when the row names them, while the other fields are given the
            // defaults 0, false and empty text.
            if (j.contains("httpErrCode"))
                sw.httpErrCode = j["httpErrCode"].get<int>();
            sw.drop = j.value("drop", false);
            if (j.contains("rawBody"))
                sw.rawBody = QByteArray::fromStdString(j["rawBody"].get<std::string>());
            // The switch applies to this one path, which is the one the rows with a switch ask
            // for.
            m_fx->service.setSwitch(QStringLiteral("/api/checkin_status"), sw);
        }
        const Json outcome = m_web->callAndWait(QStringLiteral("http.request"), params);
        if (code == 0) {
            // On failure the whole outcome is printed, as the code and text in it tell what went
            // wrong.
            QVERIFY2(outcome.value("ok", false), outcome.dump().c_str());
            QVERIFY(outcome["value"].is_object());
        } else if (msg == u"*") {
            QCOMPARE(rejection(outcome)["code"].get<int>(), code);
            QVERIFY(!rejection(outcome)["msg"].get<std::string>().empty());
        } else {
            QCOMPARE_JSON(rejection(outcome), MethodsTest::code(code, msg));
        }
        const auto& requests = m_fx->service.requests();
        // Both ways at once: a refused call sent nothing, and the others did send something.
        QCOMPARE(requests.isEmpty(), sent.isEmpty());
        if (!sent.isEmpty()) {
            // The page's request went out as the client's own: signed and
            // with the user's bearer token.
            QCOMPARE(requests[0].method, sent);
            QCOMPARE(requests[0].header("authorization"), "Bearer " + m_fx->token.toUtf8());
            QVERIFY(!requests[0].header("x-app-sg").isEmpty());
        }
        if (sent == "POST") {
            // The body keeps its types on the way, so the 1 is still a number, while in the query
            // it can only be text.
            QCOMPARE_JSON(Json::parse(requests[0].body.toStdString()), (Json{{"type", 1}, {"content", "hello there"}}));
            QCOMPARE(requests[0].queryValue(QStringLiteral("q")), QStringLiteral("1"));
        }
    }

    // An identical state-changing request while the first is still on its
    // way is refused by the service client; the first is answered later.
    void duplicateRequestRefused()
    {
        // Holding the answer back keeps the first request on its way for as long as the test
        // needs, without relying on timing.
        service::ServiceSwitch held;
        held.hold = true;
        held.times = 1;
        m_fx->service.setSwitch(QStringLiteral("/api/feedback_commit"), held);
        const QString params = QStringLiteral("{method: 'POST', path: '/api/feedback_commit', data: {type: 1, content: 'hello there'}}");
        // Both calls stand in one script, so the second starts before the first can have been
        // answered. arg fills in both places marked %1, which makes the two requests identical.
        m_web->evaluate(QStringLiteral("track('first', JSBridge.call('http.request', %1));"
                                       "track('second', JSBridge.call('http.request', %1)); true")
                            .arg(params));
        // This outcome must come while the first request is still held, so the refusal does not
        // wait for it.
        QCOMPARE_JSON(rejection(m_web->outcome(QStringLiteral("second"))),
                      code(1004, apiText(QStringLiteral("errors.requestInProgress"))));
        // The request travels through the network stack and arrives some time later, so its
        // arrival is waited for; releasing before it would release nothing.
        QVERIFY(WebViewHarness::waitUntil(
            [&] { return m_fx->service.requestCount(QStringLiteral("/api/feedback_commit")) == 1; }));
        QCOMPARE_JSON(m_web->json(QStringLiteral("R.first")), Json());
        m_fx->service.releaseHeld();
        QVERIFY(m_web->outcome(QStringLiteral("first")).value("ok", false));
        // Still one after both calls have ended: the second was refused in the client and was not
        // sent later either.
        QCOMPARE(m_fx->service.requestCount(QStringLiteral("/api/feedback_commit")), 1);
    }
};

int main(int argc, char** argv)
{
    // Qt WebEngine has to be initialized before the application object is made, which is why main
    // is written out instead of using a QTEST macro. The test object is made after the application
    // and so is destroyed before it.
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    MethodsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_methods.moc"
