// The activity page's rules over a web view stand-in, on the fake clock:
// the page-load and acknowledgement watchdogs, the one automatic reload,
// the page check of bridge requests, sign-in events, redirect addresses
// resolved by the local service, the failure and web error retries, and
// nothing left running once the page is gone.

#include "core/account/login_state.h"
#include "core/api/build_settings.h"
#include "core/links/link_providers.h"
#include "core/network/http_client_provider.h"
#include "core/webview_bridge/diagnostic_log.h"
#include "engine/log_capture.h"
#include "feature/activity_webview/activity_web_view_model.h"
#include "notices/service_fixture.h"
#include "page_fakes.h"
#include "webview_bridge/bridge_fakes.h"

#include <QSignalSpy>
#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

// The page and what it was given.
struct Page {
    // The test owns the model, and the model is given the web view and the bridge. Resetting this
    // pointer is how a test closes the page.
    std::unique_ptr<ActivityWebViewModel> model;
    // Borrowed, like the bridge pointer: open() takes both addresses before it hands the objects
    // to the model. Both stay null, as does the log, when the page is opened without a web view,
    // so such tests must not touch them.
    FakePageView* view = nullptr;
    FakeWebView* bridge = nullptr;
    // Shared with the view, so a copy taken before the model is reset can still show whether
    // anything was loaded afterwards.
    std::shared_ptr<PageViewLog> log;
};

}  // namespace

// Each test opens a page with open() or openWeb(), plays the web view's part through the fakes
// (start, finish, fail, post) and moves time by hand. Results are read from the model, the view's
// log, the scripts sent to the bridge and the recorders that init() puts into the container.
class PageRulesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScopedFakeClock> m_clock;
    // Holds both the provider container that c() returns and the local HTTP service that answers
    // the redirect requests.
    std::unique_ptr<ServiceFixture> m_fx;
    std::shared_ptr<RecordingToasts> m_toasts;
    std::shared_ptr<RecordingOpener> m_opener;
    RecordingNavigator m_nav;
    // Diagnostic notes in the form "source: message", filled by the observer. Tests compare whole
    // entries, so a changed wording of a note breaks them.
    QStringList m_notes;
    std::unique_ptr<DiagnosticLog::Observer> m_observer;

    ProviderContainer& c() { return m_fx->container; }
    FakeClock& clock() { return **m_clock; }
    // Changes the very LoginState that init() put into the container, so an open page hears of it
    // at once.
    void setSignedIn(bool on) { c().read(loginStateProvider)->set(on); }

    // Opens a page on the arguments; with a web view unless told otherwise.
    Page open(const ActivityArgs& args, bool withView = true, BridgeTrust trust = BridgeTrust::trusted)
    {
        // The model gets its container, navigator, arguments and web view before start(), so the
        // first preparation finds everything in place.
        Page p;
        p.model = std::make_unique<ActivityWebViewModel>();
        p.model->attach(c());
        p.model->setNavigator(&m_nav);
        p.model->open(args, trust);
        if (withView) {
            auto view = std::make_unique<FakePageView>();
            auto bridge = std::make_unique<FakeWebView>();
            // The raw pointers and the log have to be taken here, because both unique pointers are
            // empty after the move below.
            p.view = view.get();
            p.bridge = bridge.get();
            p.log = view->log;
            p.model->setWebView(std::move(view), std::move(bridge));
        }
        // Runs without a web view too; those tests then report the missing view themselves through
        // webViewFailed().
        p.model->start();
        return p;
    }
    Page openWeb(const QString& url = QStringLiteral("https://act.test/page?x=1"))
    {
        // The default address already has a query, so the parameters added to it must follow with
        // "&" and not with "?".
        return open(ActivityArgs({.bizCode = "b", .url = url}));
    }

    // The page posts a bridge request from the document at `from`.
    static void post(Page& p, const QUrl& from, const char* method, const char* params = "{}")
    {
        // The model judges a request by the address the bridge reports at that moment, so it has
        // to be set before the message is received.
        p.bridge->address = from;
        // Drops earlier scripts, so that answers() counts only the replies to this request. Events
        // recorded before it are lost as well, so read them before posting.
        p.bridge->scripts.clear();
        // The parameters are pasted in as raw JSON and must be valid by themselves. For example,
        // post(p, url, "app.ready") sends {"callId":"c1","method":"app.ready","params":{}}.
        p.model->session()->channel().receive(
            QStringLiteral(R"({"callId":"c1","method":"%1","params":%2})").arg(QLatin1String(method), QLatin1String(params)));
    }
    // Counts the replies since the last post(). A reply is told from an event by its callId, which
    // the expected events in signInEvents() do not have.
    static int answers(const Page& p)
    {
        int n = 0;
        for (const QString& s : p.bridge->scripts)
            n += deliveredMessage(s).contains("callId") ? 1 : 0;
        return n;
    }
    static QList<Json> events(const Page& p)
    {
        // Keeps the order of sending, which signInEvents() relies on when it compares by index.
        QList<Json> out;
        for (const QString& s : p.bridge->scripts) {
            const Json m = deliveredMessage(s);
            // The default "" lets a message without a type, such as a reply, simply not match.
            if (m.value("type", "") == "event")
                out << m;
        }
        return out;
    }

private slots:
    void init()
    {
        // The clock is installed first and removed last, so that the fixture and the pages only
        // ever live under fake time.
        m_clock = std::make_unique<ScopedFakeClock>();
        m_fx = std::make_unique<ServiceFixture>();
        // Replaces the provider before a page can read it. Every test starts signed out and calls
        // setSignedIn() when it needs a user.
        c().overrideWith(loginStateProvider, [](Ref&) { return new LoginState(false); });
        m_toasts = std::make_shared<RecordingToasts>();
        c().read(toastSinkProvider)->set(m_toasts);
        m_opener = std::make_shared<RecordingOpener>();
        c().read(systemUrlOpenerProvider)->set(m_opener);
        // The navigator is a plain member that outlives a single test, so its recorded calls and a
        // poppable flag set to false would otherwise leak into the next one.
        m_nav = RecordingNavigator();
        m_notes.clear();
        // The observer writes into m_notes through this object, and listens for as long as the
        // pointer holds it.
        m_observer = std::make_unique<DiagnosticLog::Observer>(
            [this](const DiagnosticNote& n) { m_notes << n.source + QStringLiteral(": ") + n.message; });
    }
    void cleanup()
    {
        // Goes first, so that notes made while the fixture is torn down no longer reach m_notes.
        m_observer.reset();
        m_fx.reset();
        m_clock.reset();
    }

    void loadsTheReadyAddress()
    {
        Page p = openWeb();
        QCOMPARE(p.log->loads.size(), 1);
        // The address keeps its own x=1 in front and app_key comes after it. Only the start is
        // compared; the full order of the query is tested in tst_prepare.cpp.
        QVERIFY(p.log->loads[0].startsWith(QStringLiteral("https://act.test/page?x=1&app_key=")));
        QCOMPARE(p.model->body(), ActivityWebViewModel::Body::Web);
        QVERIFY(p.model->loading());
        QCOMPARE(p.model->currentAddress()->host(), QStringLiteral("act.test"));
        // Title: none given, none shown (the header shows the default).
        QCOMPARE(p.model->title(), QString());
    }

    // No acknowledgement: one reload with the loading view, then given up.
    void readyWatchdogReloadsOnce()
    {
        // The finish at 0 ms starts the 5 s wait for app.ready. At 4999 ms nothing has happened,
        // at 5000 ms the page is reloaded, and a second wait of 5000 ms ends in the web error
        // view.
        Page p = openWeb();
        const QUrl url(p.log->loads[0]);
        p.view->start(url);
        p.view->finish();
        QVERIFY(!p.model->loading());
        clock().advance(4999);
        QCOMPARE(p.log->reloads, 0);
        clock().advance(1);
        QCOMPARE(p.log->reloads, 1);
        // This count marks the one automatic reload as used, and it decides what the next missed
        // acknowledgement does.
        QCOMPARE(p.model->reloadCount(), 1);
        QVERIFY(p.model->loading());
        QVERIFY(m_notes.contains(QStringLiteral("ActivityWebView: app.ready watchdog: no ack within 5s, reloading")));
        // The test plays the reloaded document itself; its finish starts the second wait.
        p.view->start(url);
        p.view->finish();
        clock().advance(5000);
        QCOMPARE(p.log->reloads, 1);
        QCOMPARE(p.model->body(), ActivityWebViewModel::Body::WebError);
        QCOMPARE(p.model->errorMessageKey(), QStringLiteral("activity.initTimeout"));
        QVERIFY(!p.model->loading());
        QVERIFY(m_notes.contains(QStringLiteral("ActivityWebView: app.ready watchdog: still no ack after reload, give up")));
        // No value means that no timer is pending: after giving up, the page does not try again by
        // itself.
        QCOMPARE(clock().msUntilNextTimer(), std::nullopt);

        // Retry from the web error view: a fresh start with its own reload.
        p.model->resetAndReload();
        // The count in the log is the total over the page's life, one automatic and one asked for,
        // while the model's own count is back at 0 and so allows another automatic reload.
        QCOMPARE(p.log->reloads, 2);
        QCOMPARE(p.model->reloadCount(), 0);
        QCOMPARE(p.model->body(), ActivityWebViewModel::Body::Web);
        QVERIFY(p.model->loading());
        // The 20 s page-load limit already runs from the retry, before the web view reports any
        // start.
        QCOMPARE(clock().msUntilNextTimer(), 20000);
    }

    // Acknowledged before the finish: no watchdog at all. A new document
    // must acknowledge again, and after the earlier reload a miss gives up.
    void acknowledgement()
    {
        Page p = openWeb();
        const QUrl url(p.log->loads[0]);
        p.view->start(url);
        // Comes between start and finish, so the finish finds the page acknowledged and starts no
        // watchdog.
        post(p, url, "app.ready");
        QVERIFY(p.model->bridgeReady());
        QCOMPARE(answers(p), 1);
        p.view->finish();
        QCOMPARE(clock().msUntilNextTimer(), std::nullopt);

        p.view->start(url);
        // An acknowledgement belongs to one document: the start of the next one clears it, even at
        // the same address.
        QVERIFY(!p.model->bridgeReady());
        p.view->finish();
        clock().advance(5000);
        QCOMPARE(p.log->reloads, 1);
        p.view->start(url);
        p.view->finish();
        // This time the acknowledgement comes after the finish, so it has to stop a watchdog that
        // is already running.
        post(p, url, "app.ready");
        clock().advance(5000);
        QCOMPARE(p.model->body(), ActivityWebViewModel::Body::Web);

        const QUrl next(QStringLiteral("https://act.test/next"));
        p.view->start(next);
        p.view->finish();
        clock().advance(5000);
        // The acknowledgement after the reload did not give the automatic reload back. The count
        // stays at 1 and the next silent document goes straight to the error.
        QCOMPARE(p.log->reloads, 1);
        QCOMPARE(p.model->errorMessageKey(), QStringLiteral("activity.initTimeout"));
    }

    void pageLoadLimit()
    {
        Page p = openWeb();
        const QUrl url(p.log->loads[0]);
        p.view->start(url);
        // The limit is 20000 ms: at 19999 the page still counts as loading, and one more
        // millisecond ends it.
        clock().advance(19999);
        QVERIFY(p.model->loading());
        clock().advance(1);
        QCOMPARE(p.model->body(), ActivityWebViewModel::Body::WebError);
        QCOMPARE(p.model->errorMessageKey(), QStringLiteral("activity.loadTimeout"));
        QVERIFY(m_notes.contains(QStringLiteral("ActivityWebView: activity page load timeout after 20s")));
        // A late finish only ends the loading: the time-out stays.
        p.view->finish();
        // Not even a late app.ready takes the error away. Only a new navigation does, as the start
        // further down shows.
        post(p, url, "app.ready");
        QCOMPARE(p.model->body(), ActivityWebViewModel::Body::WebError);
        QCOMPARE(p.model->errorMessageKey(), QStringLiteral("activity.loadTimeout"));
        QVERIFY(!p.model->loading());

        // A failed navigation.
        p.view->start(url);
        QCOMPARE(p.model->body(), ActivityWebViewModel::Body::Web);
        p.view->fail(QStringLiteral("net::ERR_CONNECTION_REFUSED"));
        QCOMPARE(p.model->errorMessageKey(), QStringLiteral("activity.loadFailed"));
        // The failure also stops the 20 s limit that the start had set; otherwise a later time-out
        // could replace the loadFailed message.
        QCOMPARE(clock().msUntilNextTimer(), std::nullopt);
    }

    // Only a document of the activity's scheme, host and port is answered.
    void pageCheck_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<bool>("served");
        QTest::newRow("same page") << "https://act.test/page?x=2#f" << true;
        QTest::newRow("other path") << "https://act.test/other" << true;
        // For https, 443 is the default port, so naming it must give the same origin as the
        // activity's address, which names none.
        QTest::newRow("default port named") << "https://act.test:443/" << true;
        QTest::newRow("other host") << "https://evil.test/page" << false;
        // The host has to be equal; a shared ending such as act.test is not enough.
        QTest::newRow("sub-domain") << "https://a.act.test/page" << false;
        QTest::newRow("other scheme") << "http://act.test/page" << false;
        QTest::newRow("other port") << "https://act.test:8443/page" << false;
        // An empty address has no scheme or host to compare, so it is refused like a foreign page.
        QTest::newRow("nothing shown") << "" << false;
    }
    void pageCheck()
    {
        QFETCH(QString, document);
        QFETCH(bool, served);
        Page p = openWeb();
        post(p, QUrl(document), "ui.setTitle", R"({"title":"From the page"})");
        // A refused request gets no reply at all, not even an error, and it must leave the title
        // untouched.
        QCOMPARE(answers(p), served ? 1 : 0);
        QCOMPARE(p.model->title(), served ? QStringLiteral("From the page") : QString());
        // Before any address is loaded nothing is served at all.
        Page idle = open(ActivityArgs({.bizCode = "b", .url = "https://act.test/page", .needLogin = true}));
        // Login is needed and nobody is signed in, so the preparation fails and no address is set.
        // The request below is then refused although its document is exactly the one in the
        // arguments.
        QVERIFY(!idle.model->currentAddress());
        post(idle, QUrl(QStringLiteral("https://act.test/page")), "ui.setTitle", R"({"title":"x"})");
        QCOMPARE(answers(idle), 0);
    }

    void signInEvents()
    {
        Page p = openWeb();
        // Three calls but two events: the repeated true changes nothing and so sends nothing. The
        // page has not sent app.ready here, so the events do not wait for it.
        setSignedIn(true);
        setSignedIn(true);
        setSignedIn(false);
        const QList<Json> sent = events(p);
        QCOMPARE(sent.size(), 2);
        QCOMPARE_JSON(sent[0], Json::parse(R"({"type":"event","event":"loginChanged","data":{"isLoggedIn":true}})"));
        QCOMPARE_JSON(sent[1], Json::parse(R"({"type":"event","event":"loginChanged","data":{"isLoggedIn":false}})"));
    }

    // The failure view's retry prepares again and loads the new address.
    void failureRetry()
    {
        Page p = open(ActivityArgs({.bizCode = "b", .url = "https://act.test/page", .title = QStringLiteral("Given"),
                                    .needLogin = true}));
        QCOMPARE(p.model->body(), ActivityWebViewModel::Body::Failure);
        QCOMPARE(p.model->failureTitleKey(), QStringLiteral("activity.loginRequired"));
        QCOMPARE(p.model->title(), QStringLiteral("Given"));
        // The web view is already there, but a failed preparation must not load anything into it.
        QVERIFY(p.log->loads.isEmpty());
        setSignedIn(true);
        p.model->retry();
        QCOMPARE(p.model->body(), ActivityWebViewModel::Body::Web);
        QCOMPARE(p.log->loads.size(), 1);
        // A second ready state after another retry loads again.
        p.model->retry();
        // The address may be the same as before, yet each retry that ends ready must load it again
        // and not be dropped as unchanged.
        QCOMPARE(p.log->loads.size(), 2);
    }

    void redirectResolved()
    {
        const QString invite = m_fx->service.baseUrl() + QStringLiteral("/api/redirect/activity/invite?app_key=") +
                               build::appKey() + QStringLiteral("&lang=de");
        Page p = open(ActivityArgs({.bizCode = "invite", .url = invite}));
        // The request goes to the service over a real connection, so the test waits in real time;
        // advancing the fake clock would not bring the answer.
        QVERIFY(QTest::qWaitFor([&] { return !p.log->loads.isEmpty(); }, 10000));
        // What is loaded is the address the redirect leads to, not the /api/redirect one, and lang
        // has to survive the way there.
        QCOMPARE(QUrl(p.log->loads[0]).path(), QStringLiteral("/activity/invite"));
        QCOMPARE(QUrlQuery(QUrl(p.log->loads[0])).queryItemValue(QStringLiteral("lang")), QStringLiteral("de"));
        // The current address is the resolved one too, and so it is the one that bridge requests
        // are checked against.
        QCOMPARE(p.model->currentAddress()->port(), m_fx->service.port());
    }

    // A failed redirect: the web error view, whose open-in-browser opens the
    // arguments' own address; a refusal shows the cannot-open toast.
    void redirectFailedAndOpenInBrowser()
    {
        const QString missing = m_fx->service.baseUrl() + QStringLiteral("/api/redirect/activity/missing?k=1");
        Page p = open(ActivityArgs({.bizCode = "b", .url = missing}));
        QVERIFY(QTest::qWaitFor([&] { return p.model->body() == ActivityWebViewModel::Body::WebError; }, 10000));
        QCOMPARE(p.model->errorMessageKey(), QStringLiteral("activity.redirectFailed"));
        QVERIFY(p.log->loads.isEmpty());
        p.model->openInBrowser();
        // The address is opened exactly as given, without the app_key or bizCode that preparation
        // adds for the web view.
        QCOMPARE(m_opener->opened, QStringList{missing});
        // From here on the opener refuses. The list compared below holds a single toast, which
        // also proves that the successful opening before it showed none.
        m_opener->answer = false;
        p.model->openInBrowser();
        QCOMPARE(m_toasts->calls, QStringList{QStringLiteral("error Unable to open this link 3000")});
    }

    // Only web addresses reach the system's opener.
    void openInBrowserWebOnly()
    {
        Page p = open(ActivityArgs({.bizCode = "b", .url = "javascript:alert(1)"}), false);
        p.model->webViewFailed(QStringLiteral("no engine"));
        p.model->openInBrowser();
        // The scheme is checked before the opener is called, so a javascript address never leaves
        // the program and the user sees a toast instead.
        QVERIFY(m_opener->opened.isEmpty());
        QCOMPARE(m_toasts->calls.size(), 1);
    }

    // Closing while the redirect resolves: nothing is loaded afterwards and
    // no timer is left.
    void closedWhileResolving()
    {
        service::ServiceSwitch hold;
        // The service keeps the request unanswered until releaseHeld(), which gives the test a
        // moment when the page can be closed in the middle of resolving.
        hold.hold = true;
        m_fx->service.setSwitch(QStringLiteral("/api/redirect/activity/invite"), hold);
        const QString invite = m_fx->service.baseUrl() + QStringLiteral("/api/redirect/activity/invite?app_key=") +
                               build::appKey();
        Page p = open(ActivityArgs({.bizCode = "invite", .url = invite}));
        // Waits until the request has really arrived; closing earlier could end the page before
        // there was anything to resolve.
        QVERIFY(QTest::qWaitFor([&] { return m_fx->service.heldCount() == 1; }, 10000));
        // A copy of the shared log, since the view was handed to the model that is reset below.
        const auto log = p.log;
        // Has to be installed before the release, or the "resolved" line could be logged before
        // anybody listens and the wait would run out.
        auto capture = LogCapture::install();
        p.model.reset();
        m_fx->service.releaseHeld();
        // The resolution ends (and hands its address to nobody).
        QVERIFY(QTest::qWaitFor(
            [&] { return !capture->lines().filter(QStringLiteral("[DesktopRedirect] resolved")).isEmpty(); }, 10000));
        // Runs callbacks that are still queued, so that a late load would show up before the log
        // is checked.
        QCoreApplication::processEvents();
        LogCapture::uninstall();
        QVERIFY(log->loads.isEmpty());
        // The resolver's own limit is all that may still run; it ends nothing of the page.
        clock().advance(60'000);
        QVERIFY(log->loads.isEmpty());
    }

    void noTimerAfterThePage()
    {
        Page p = openWeb();
        p.view->start(QUrl(p.log->loads[0]));
        // First the page-load limit is pending, then, after the finish, the acknowledgement
        // watchdog. Closing has to stop whichever one is running, or its callback would reach a
        // model that is gone.
        QVERIFY(clock().pendingTimers() > 0);
        p.view->finish();
        QVERIFY(clock().pendingTimers() > 0);
        p.model.reset();
        QCOMPARE(clock().pendingTimers(), 0);
    }

    // A web view that could not be made: the web error view; refresh asks
    // for a new one and prepares again.
    void webViewFailure()
    {
        Page p = open(ActivityArgs({.bizCode = "b", .url = "https://act.test/"}), false);
        p.model->webViewFailed(QStringLiteral("no engine"));
        QCOMPARE(p.model->body(), ActivityWebViewModel::Body::WebError);
        QCOMPARE(p.model->errorMessageKey(), QStringLiteral("activity.initFailed"));
        // Connected only after the failure, so it counts just the request that resetAndReload()
        // makes.
        QSignalSpy wanted(p.model.get(), &ActivityWebViewModel::webViewWanted);
        p.model->resetAndReload();
        QCOMPARE(wanted.size(), 1);
        auto view = std::make_unique<FakePageView>();
        const auto log = view->log;
        p.model->setWebView(std::move(view), std::make_unique<FakeWebView>());
        // The new web view gets the prepared address once, on being set, without another start().
        QCOMPARE(log->loads.size(), 1);
        QCOMPARE(p.model->body(), ActivityWebViewModel::Body::Web);
    }

    void backAndEmit()
    {
        Page p = openWeb();
        const QUrl url(p.log->loads[0]);
        p.model->back();
        m_nav.poppable = false;
        p.model->back();
        // Both back() calls are behind this check: the first pops the page, the second finds
        // nothing to pop and must not call the navigator's pop again.
        QCOMPARE(m_nav.calls, QStringList{QStringLiteral("pop")});
        post(p, url, "event.emit", R"({"event":"share","data":{"n":1}})");
        // The data appears in the note as compact JSON, without spaces.
        QVERIFY(m_notes.contains(QStringLiteral(R"(ActivityWebView: h5 emit: share data={"n":1})")));
    }
};

// Supplies the application object and event loop that the waits above need. The moc include has to
// follow because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(PageRulesTest)
#include "tst_page_rules.moc"
