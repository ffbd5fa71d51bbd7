// The activity page and the in-app web page in a real window with a real
// web view, against the local service's activity pages on its two loopback
// origins (127.0.0.1 and localhost): the page acknowledges and shows the
// user, a sign-in reaches its listener, a document of the other origin gets
// no answer, a silent page is reloaded once and then given up, a page that
// never finishes shows the time-out until a retry; the in-app page shows a
// 404 document as the server sent it, shows the load error when its server
// cannot be reached and times out after 45 s.

#include "core/account/login_state.h"
#include "core/account/stored_credentials.h"
#include "core/api/build_settings.h"
#include "core/app_info/app_info_entity.h"
#include "foundation/preferences/preferences_provider.h"
#include "core/network/http_client_provider.h"
#include "core/network/preferences_session_store.h"
#include "core/router/app_router.h"
#include "core/session/qel_session_provider.h"
#include "core/webview_bridge/diagnostic_log.h"
#include "engine/log_capture.h"
#include "feature/activity_webview/activity_launcher.h"
#include "feature/activity_webview/activity_web_view_model.h"
#include "service/operator_service.h"
#include "support/await.h"
#include "support/memory_secure_store.h"
#include "support/screen_harness.h"
#include "webview_bridge/bridge_fakes.h"
#include "webview_bridge/web_view_harness.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtWebEngineQuick>

using namespace qel;
using namespace qel::test;

namespace {

// Carries script results from the page back to the test.
class ScriptResults : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void done(int id, const QString& value) { results[id] = value; }
    std::map<int, QString> results;
};

}  // namespace

class WebViewsTest : public QObject {
    Q_OBJECT

    service::OperatorService m_service;
    QTemporaryDir m_dir;
    QString m_token;
    std::unique_ptr<UiHarness> m_ui;
    ScriptResults m_results;
    int m_lastScript = 0;
    RecordingNavigator m_nav;
    QStringList m_notes;
    std::unique_ptr<DiagnosticLog::Observer> m_observer;

    ProviderContainer& c() { return m_ui->container(); }
    QString base() const { return m_service.baseUrl(); }
    QString other() const { return QStringLiteral("http://localhost:%1").arg(m_service.port()); }

    // Stores (or forgets) the credentials of user 1001; with the account,
    // the session reads it as the client does after a sign-in.
    void signIn(bool on, bool withAccount = false)
    {
        const auto id = on ? std::optional<QString>(QStringLiteral("1001")) : std::nullopt;
        const auto token = on ? std::optional<QString>(m_token) : std::nullopt;
        QVERIFY(await(storeOptionalText(c(), Preferences::userId, id)));
        QVERIFY(await(storeOptionalText(c(), Preferences::accessToken, token)));
        if (withAccount)
            await(c().read(qelSessionProvider)->refreshAccount());
    }

    // The window with a fresh container that talks to the local service.
    void makeWindow()
    {
        m_ui = std::make_unique<UiHarness>(QSize(480, 740));
        const QString base = m_service.baseUrl();
        c().overrideWith(apiEnvironmentProvider, [base](Ref&) {
            ApiEnvironment env;
            env.baseAddress = base;
            env.deviceId = QStringLiteral("dev-1");
            env.deviceName = QStringLiteral("Linux 1");
            env.userAgent = QStringLiteral("MacOs14.0");
            env.version = QStringLiteral("1.0.0");
            return new ValueHolder<ApiEnvironment>(env);
        });
        const QString file = m_dir.filePath(QStringLiteral("prefs-%1.json").arg(++m_lastScript));
        c().overrideWith(preferencesConfigProvider, [file](Ref&) {
            PreferencesConfig config;
            config.filePath = file;
            config.secureStore = std::make_shared<MemorySecureStore>();
            return new ValueHolder<PreferencesConfig>(config);
        });
        c().overrideWith(apiSessionStoreProvider,
                         [](Ref& ref) -> ApiSessionStore* { return new PreferencesSessionStore(ref.container()); });
        c().overrideWith(environmentProvider, [](Ref&) { return new ValueHolder<Environment>(Environment::prod); });
        QCoro::waitFor(awaitSharedPreferences(c()));
    }

    // Opens the activity page on a launch object.
    ActivityWebViewModel* openActivity(const QString& url)
    {
        const ActivityArgs args({.bizCode = "demo", .url = url});
        if (!m_ui->load(QStringLiteral("qrc:/qt/qml/Qel/ActivityWebview/ActivityWebViewPage.qml"),
                        {{QStringLiteral("args"), QVariant::fromValue(args)}}))
            return nullptr;
        auto* model = qobject_cast<ActivityWebViewModel*>(m_ui->findObject(QStringLiteral("activityModel")));
        if (model)
            model->setNavigator(&m_nav);
        return model;
    }

    QObject* webView(const QString& name = QStringLiteral("activityWebView")) { return m_ui->findObject(name); }

    // String(value of the expression) in the shown document; "" for
    // undefined.
    QString evaluate(const QString& script, const QString& view = QStringLiteral("activityWebView"))
    {
        const int id = ++m_lastScript;
        QJSEngine& engine = m_ui->engine();
        QJSValue relay = engine.newQObject(&m_results);
        QJSEngine::setObjectOwnership(&m_results, QJSEngine::CppOwnership);
        const QJSValue callback =
            engine.evaluate(QStringLiteral("(function (relay, id) { return function (v) {"
                                           " relay.done(id, v === undefined || v === null ? '' : String(v)); }; })"))
                .call({relay, id});
        // A document that is not there yet answers undefined, not an error.
        const QString guarded = QStringLiteral("(function () { try { return (") + script +
                                QStringLiteral("); } catch (e) { return undefined; } })()");
        QMetaObject::invokeMethod(webView(view), "runJavaScript", Q_ARG(QString, guarded), Q_ARG(QJSValue, callback));
        if (!WebViewHarness::waitUntil([&] { return m_results.results.count(id) > 0; }, 30000))
            qFatal("the page did not run a script");
        return m_results.results[id];
    }
    bool waitForPage(const QString& condition, int ms = 60000, const QString& view = QStringLiteral("activityWebView"))
    {
        return WebViewHarness::waitUntil(
            [&] { return evaluate(QStringLiteral("!!(") + condition + u')', view) == QStringLiteral("true"); }, ms);
    }
    bool waitForNote(const QString& note)
    {
        return WebViewHarness::waitUntil([&] { return m_notes.contains(note); }, 30000);
    }
    // Waits until only the acknowledgement limit runs (the page finished).
    bool waitForFinish(ActivityWebViewModel* model)
    {
        return WebViewHarness::waitUntil(
            [&] { return !model->loading() && m_ui->clock().msUntilNextTimer() == 5000; }, 60000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        m_token = m_service.world().issueToken(QStringLiteral("1001"));
        m_observer = std::make_unique<DiagnosticLog::Observer>(
            [this](const DiagnosticNote& n) { m_notes << n.source + QStringLiteral(": ") + n.message; });
    }
    void init()
    {
        m_notes.clear();
        m_nav = RecordingNavigator();
        m_service.clearSwitches();
        m_service.clearRequests();
        makeWindow();
    }
    void cleanup()
    {
        m_ui.reset();
        m_service.releaseHeld();
    }
    void cleanupTestCase() { m_observer.reset(); }

    // The page acknowledges, asks for the user and shows the id; a document
    // of the other origin gets no answer, and back on the activity's origin
    // the bridge answers again; a sign-out reaches the page's listener.
    void pageTalksToTheClient()
    {
        signIn(true, true);
        ActivityWebViewModel* model = openActivity(base() + QStringLiteral("/activity/demo"));
        QVERIFY(model);
        QVERIFY(waitForPage(QStringLiteral("window.R && R.ready && R.info")));
        QCOMPARE(evaluate(QStringLiteral("document.getElementById('uid').textContent")), QStringLiteral("1001"));
        QVERIFY(model->bridgeReady());
        QCOMPARE(model->body(), ActivityWebViewModel::Body::Web);
        QVERIFY(!m_ui->find(QStringLiteral("activityLoading"))->isVisible());
        QVERIFY(m_ui->find(QStringLiteral("activitySurface"))->isVisible());
        // The activity address carried the key and the business code.
        const auto served = m_service.requests();
        const auto page = std::find_if(served.begin(), served.end(),
                                       [](const auto& r) { return r.path == u"/activity/demo"; });
        QVERIFY(page != served.end());
        QCOMPARE(page->queryValue(QStringLiteral("bizCode")), QStringLiteral("demo"));
        QCOMPARE(page->queryValue(QStringLiteral("app_key")), build::appKey());

        // Through the page's link to the same page on the other origin.
        evaluate(QStringLiteral("(document.getElementById('otherOrigin').click(), true)"));
        QVERIFY(waitForNote(QStringLiteral("ActivityWebView: request of another document dropped: user.getInfo")));
        QVERIFY(waitForNote(QStringLiteral("ActivityWebView: request of another document dropped: app.ready")));
        QCOMPARE(evaluate(QStringLiteral("location.hostname")), QStringLiteral("localhost"));
        QCOMPARE(evaluate(QStringLiteral("typeof R.info + typeof R.infoError")), QStringLiteral("undefinedundefined"));
        QVERIFY(!model->bridgeReady());

        evaluate(QStringLiteral("(history.back(), true)"));
        QVERIFY(waitForPage(QStringLiteral("location.hostname === '127.0.0.1' && window.R && R.ready && R.info")));
        QVERIFY(model->bridgeReady());

        signIn(false);
        QVERIFY(waitForPage(QStringLiteral("R.events.length === 1")));
        QCOMPARE(evaluate(QStringLiteral("JSON.stringify(R.events)")), QStringLiteral("[false]"));
        QCOMPARE(evaluate(QStringLiteral("document.getElementById('login').textContent")), QStringLiteral("no"));
    }

    // Through the application's router: a launch's own arguments open the
    // page with the user's data; a bare location (a link, a page's own
    // navigation) gets the arguments of its query and no user data; back
    // pops the page.
    void routedPages()
    {
        signIn(true, true);
        c().overrideWith(appRouterProvider, [](Ref&) { return new AppRouter([] { return true; }); });
        AppRouter* router = c().read(appRouterProvider);
        const ActivityArgs launched({.bizCode = "demo", .url = base() + QStringLiteral("/activity/demo"),
                                     .title = QStringLiteral("Launched")});
        ActivityLauncher::openWith(ActivityLauncher::routerPush(c()), launched);
        QVERIFY(m_ui->load(QStringLiteral("qrc:/qt/qml/Qel/Router/RouterView.qml")));
        auto* model = qobject_cast<ActivityWebViewModel*>(m_ui->findObject(QStringLiteral("activityModel")));
        QVERIFY(model);
        QVERIFY(model->args() == launched);
        QCOMPARE(model->trust(), BridgeTrust::trusted);
        QVERIFY(waitForPage(QStringLiteral("window.R && R.ready && R.info && R.info.uid === '1001'")));

        router->push(QStringLiteral("/activity?bizCode=other&title=Bare&url=") +
                     QString::fromLatin1(QUrl::toPercentEncoding(base() + QStringLiteral("/activity/demo"))));
        QTRY_COMPARE(router->depth(), 3);
        ActivityWebViewModel* bare = nullptr;
        QVERIFY(WebViewHarness::waitUntil([&] {
            for (auto* page : m_ui->root()->findChildren<ActivityWebViewModel*>())
                if (page != model)
                    bare = page;
            return bare != nullptr;
        }));
        QCOMPARE(bare->title(), QStringLiteral("Bare"));
        QCOMPARE(bare->args().bizCode(), QStringLiteral("other"));
        QCOMPARE(bare->trust(), BridgeTrust::untrusted);

        bare->back();
        QCOMPARE(router->depth(), 2);
    }

    // Signed out, the page asks for a sign-in: the sign-in route opens, and
    // the sign-in answers the page and reaches its listener.
    void signInFromThePage()
    {
        signIn(false);
        ActivityWebViewModel* model = openActivity(base() + QStringLiteral("/activity/demo?auto=login"));
        QVERIFY(model);
        QVERIFY(waitForPage(QStringLiteral("R.requireLogin === 'waiting'")));
        QVERIFY(WebViewHarness::waitUntil([&] { return m_nav.calls.contains(QStringLiteral("push /auth")); }));
        QCOMPARE(evaluate(QStringLiteral("document.getElementById('login').textContent")), QStringLiteral("no"));
        signIn(true);
        QVERIFY(waitForPage(QStringLiteral("R.requireLogin.isLoggedIn && R.info.isLoggedIn")));
        QCOMPARE(evaluate(QStringLiteral("JSON.stringify(R.events)")), QStringLiteral("[true]"));
        QCOMPARE(evaluate(QStringLiteral("document.getElementById('login').textContent")), QStringLiteral("yes"));
    }

    // No acknowledgement: reloaded once (for real), then the web error view.
    void silentPageGivenUp()
    {
        ActivityWebViewModel* model = openActivity(base() + QStringLiteral("/activity/silent"));
        QVERIFY(model);
        QVERIFY(waitForFinish(model));
        m_ui->clock().advance(5000);
        QCOMPARE(model->reloadCount(), 1);
        QVERIFY(WebViewHarness::waitUntil([&] { return m_service.requestCount(QStringLiteral("/activity/silent")) == 2; }));
        QVERIFY(waitForFinish(model));
        m_ui->clock().advance(5000);
        QCOMPARE(model->body(), ActivityWebViewModel::Body::WebError);
        m_ui->settle();
        QVERIFY(m_ui->find(QStringLiteral("activityWebError"))->isVisible());
        auto* detail = m_ui->find(QStringLiteral("activityWebErrorDetail"));
        QCOMPARE(detail->property("text").toString(), QStringLiteral("Page initialization timed out, please try again"));
        QCOMPARE(m_service.requestCount(QStringLiteral("/activity/silent")), 2);
    }

    // A page that never finishes: the time-out text after 20 s, kept when it
    // finishes late; the retry loads it again.
    void pageNeverFinishes()
    {
        service::ServiceSwitch hold;
        hold.hold = true;
        hold.times = 1;
        m_service.setSwitch(QStringLiteral("/activity/demo"), hold);
        auto capture = LogCapture::install();
        ActivityWebViewModel* model = openActivity(base() + QStringLiteral("/activity/demo"));
        QVERIFY(model);
        QVERIFY(WebViewHarness::waitUntil(
            [&] { return capture->lines().contains(QStringLiteral("app: [ActivityWebView] page started")); }, 60000));
        LogCapture::uninstall();
        QVERIFY(m_service.heldCount() == 1 || WebViewHarness::waitUntil([&] { return m_service.heldCount() == 1; }));
        m_ui->clock().advance(20000);
        QCOMPARE(model->errorMessageKey(), QStringLiteral("activity.loadTimeout"));
        m_ui->settle();
        auto* error = m_ui->find(QStringLiteral("activityWebError"));
        QVERIFY(error->isVisible());
        QCOMPARE(m_ui->find(QStringLiteral("activityWebErrorDetail"))->property("text").toString(),
                 QStringLiteral("Page load timed out, please check your network and try again"));
        QVERIFY(m_ui->find(QStringLiteral("activityWebErrorOpenInBrowser"))->isVisible());

        m_service.releaseHeld();
        QVERIFY(WebViewHarness::waitUntil([&] { return !model->loading() || model->bridgeReady(); }, 60000));
        QCOMPARE(model->errorMessageKey(), QStringLiteral("activity.loadTimeout"));

        // The retry button starts again; this time the page comes.
        QVERIFY(m_ui->click(QStringLiteral("activityWebErrorReload")));
        QVERIFY(WebViewHarness::waitUntil([&] { return model->bridgeReady(); }, 60000));
        QCOMPARE(model->body(), ActivityWebViewModel::Body::Web);
    }

    // The in-app page shows a document sent with 404 as the server sent it.
    void inAppPageShowsTheServersDocument()
    {
        QVERIFY(m_ui->load(QStringLiteral("qrc:/qt/qml/Qel/WebPage/QelWebPage.qml"),
                           {{QStringLiteral("title"), QStringLiteral("Notice")},
                            {QStringLiteral("url"), base() + QStringLiteral("/pages/gone")}}));
        QObject* model = m_ui->findObject(QStringLiteral("webPageModel"));
        QVERIFY(WebViewHarness::waitUntil([&] { return !model->property("loading").toBool(); }, 60000));
        QCOMPARE(model->property("errorKey").toString(), QString());
        QCOMPARE(evaluate(QStringLiteral("document.getElementById('text').textContent"), QStringLiteral("webPageView")),
                 QStringLiteral("This page is no longer here."));
        QVERIFY(!m_ui->find(QStringLiteral("webPageError"))->isVisible());
    }

    // A refused connection is a failed load, not a finished one.
    void inAppPageShowsTheLoadError()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString url = QStringLiteral("http://127.0.0.1:%1/pages/notice").arg(closed.serverPort());
        closed.close();
        QVERIFY(m_ui->load(QStringLiteral("qrc:/qt/qml/Qel/WebPage/QelWebPage.qml"),
                           {{QStringLiteral("title"), QStringLiteral("Notice")}, {QStringLiteral("url"), url}}));
        QObject* model = m_ui->findObject(QStringLiteral("webPageModel"));
        QVERIFY(WebViewHarness::waitUntil(
            [&] { return model->property("errorKey").toString() == QStringLiteral("errors.pageLoadFailed"); }, 60000));
        QVERIFY(!model->property("loading").toBool());
        m_ui->settle();
        QVERIFY(m_ui->find(QStringLiteral("webPageError"))->isVisible());
        // The engine's own error document writes to its console; nothing else may warn.
        for (const QString& w : m_ui->takeWarnings())
            QVERIFY2(w.contains(QStringLiteral("crbug/")), qPrintable(w));
    }

    // A page that never finishes: the time-out text after 45 s and the retry
    // button; the retry loads it.
    void inAppPageTimesOut()
    {
        service::ServiceSwitch hold;
        hold.hold = true;
        hold.times = 1;
        m_service.setSwitch(QStringLiteral("/pages/notice"), hold);
        QVERIFY(m_ui->load(QStringLiteral("qrc:/qt/qml/Qel/WebPage/QelWebPage.qml"),
                           {{QStringLiteral("title"), QStringLiteral("Notice")},
                            {QStringLiteral("url"), base() + QStringLiteral("/pages/notice")}}));
        QObject* model = m_ui->findObject(QStringLiteral("webPageModel"));
        QVERIFY(WebViewHarness::waitUntil([&] { return m_service.heldCount() == 1; }, 60000));
        QVERIFY(m_ui->find(QStringLiteral("webPageProgress"))->isVisible());
        m_ui->clock().advance(45000);
        QCOMPARE(model->property("errorKey").toString(), QStringLiteral("errors.pageLoadTimeout"));
        m_ui->settle();
        QVERIFY(m_ui->find(QStringLiteral("webPageError"))->isVisible());
        QVERIFY(!m_ui->find(QStringLiteral("webPageProgress"))->isVisible());
        QCOMPARE(m_ui->find(QStringLiteral("webPageErrorText"))->property("text").toString(),
                 QStringLiteral("Page load timed out. Check your network and try again."));
        m_service.releaseHeld();
        QVERIFY(m_ui->click(QStringLiteral("webPageRetry")));
        QVERIFY(WebViewHarness::waitUntil(
            [&] { return !model->property("loading").toBool() && model->property("errorKey").toString().isEmpty(); },
            60000));
        QVERIFY(waitForPage(QStringLiteral("document.getElementById('title').textContent === 'Service notice'"), 60000,
                            QStringLiteral("webPageView")));
    }
};

int main(int argc, char** argv)
{
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    WebViewsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_views.moc"
