// The page runtime in a real web view: calls answered over the web channel,
// call identifiers and parameters, events reaching listeners, a second
// installation keeping the first, stray responses ignored, and subframes
// without a channel.

#include "web_view_harness.h"

#include "core/account/login_state.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QtWebEngineQuick>

using namespace qel;
using namespace qel::test;

// Qt Test calls init() before each test or data row and cleanup() after it, while one server,
// container and web view last for the whole run. A test serves a page, loads it, makes calls from
// script through the harness or sends messages from the native side through its session, then
// compares the JSON that the page recorded. The fixture shares two handlers with the harness: one
// counts echoed calls, the other records call identifiers and withholds its answers until the gate
// opens, so that a test can act while a call is pending.
class PageTest : public QObject {
    Q_OBJECT

    PageServer m_server;
    // The harness receives plain pointers to the container and the host. Members are destroyed in
    // reverse order, so declaring m_web last makes it go before the objects it points to.
    ProviderContainer m_container;
    FakeHost m_host;
    std::shared_ptr<Gate> m_gate;
    std::shared_ptr<EchoHandler> m_echo;
    std::shared_ptr<GatedHandler> m_slow;
    std::unique_ptr<WebViewHarness> m_web;

    void openPage(const QByteArray& body = {})
    {
        // The page must be registered before the load asks for it. Tests reuse this one path, each
        // with its own body.
        m_server.page(QStringLiteral("/page"), testPage(body));
        QVERIFY(m_web->load(m_server.url(QStringLiteral("/page"))));
    }

private slots:
    // One web view for all: each test loads its own page into it.
    void initTestCase()
    {
        // The override comes before the harness is built on this container, so the tests start
        // from a logged-out state that needs no real login.
        m_container.overrideWith(loginStateProvider, [](Ref&) { return new LoginState(false); });
        m_echo = std::make_shared<EchoHandler>();
        // The gate is null only until init() installs one, which happens before the first test
        // runs.
        m_slow = std::make_shared<GatedHandler>(nullptr);
        m_web = std::make_unique<WebViewHarness>(&m_container, &m_host, BridgeHandlerList{m_echo, m_slow});
    }
    void cleanupTestCase() { m_web.reset(); }

    void init()
    {
        // cleanup() has opened the previous gate, so each test or row needs a new closed one. The
        // identifiers and the count are reset too, because tests wait for exact sizes and compare
        // the count with zero.
        m_gate = std::make_shared<Gate>();
        m_slow->setGate(m_gate);
        m_slow->callIds.clear();
        m_echo->calls = 0;
    }
    // Calls still waiting end before the next page.
    void cleanup() { m_gate->open(); }

    void callAnswered_data()
    {
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("received");
        // The left side is a script expression, hence the unquoted keys; the right side is the
        // compact JSON text that the handler must have received. Of these rows only the object
        // passes through; the others, even the array, arrive as {}.
        QTest::newRow("object") << R"({a: 1, b: "x", c: [true, null]})" << R"({"a":1,"b":"x","c":[true,null]})";
        QTest::newRow("omitted") << "undefined" << "{}";
        QTest::newRow("null") << "null" << "{}";
        QTest::newRow("false") << "false" << "{}";
        QTest::newRow("zero") << "0" << "{}";
        QTest::newRow("empty text") << "''" << "{}";
        QTest::newRow("array") << "[1, 2]" << "{}";
    }
    void callAnswered()
    {
        QFETCH(QString, params);
        QFETCH(QString, received);
        openPage();
        const Json outcome = m_web->callAndWait(QStringLiteral("test.echo"), params);
        QVERIFY2(outcome.value("ok", false), outcome.dump().c_str());
        // The comparison is between texts, so spacing and key order count as well as values.
        QCOMPARE(QString::fromStdString(outcome["value"]["params"].dump()), received);
        const QString callId = QString::fromStdString(outcome["value"]["callId"].get<std::string>());
        // An identifier such as c_1700000000000_3 matches: thirteen digits, then a sequence number
        // of any length.
        QVERIFY2(QRegularExpression(QStringLiteral("^c_\\d{13}_\\d+$")).match(callId).hasMatch(), qPrintable(callId));
    }

    // Calls made as the document starts (before the channel is connected)
    // wait for it and are answered; calls in one millisecond differ by their
    // sequence number.
    void earlyCallsAndIdentifiers()
    {
        openPage("<script>track('early', JSBridge.call('test.echo', {early: true}));"
                 "track('a', JSBridge.call('test.echo')); track('b', JSBridge.call('test.echo'));</script>");
        QCOMPARE_JSON(m_web->outcome("early")["value"]["params"], Json::parse(R"({"early":true})"));
        const QString a = QString::fromStdString(m_web->outcome("a")["value"]["callId"].get<std::string>());
        const QString b = QString::fromStdString(m_web->outcome("b")["value"]["callId"].get<std::string>());
        // Section 2 is the part after the second underscore: c_1700000000000_4 gives 4, so the
        // next call must end in 5.
        QCOMPARE(a.section(u'_', 2).toInt() + 1, b.section(u'_', 2).toInt());
        QVERIFY(a != b);
    }

    void resolvedAndRejectedForms()
    {
        openPage();
        // A failure always carries code, msg and data (data undefined here).
        const Json missing = m_web->callAndWait(QStringLiteral("no.such"));
        // JSON cannot hold undefined, so data is absent from this object; the separate list of
        // keys shows that the error still has that property.
        QCOMPARE_JSON(rejection(missing), Json::parse(R"({"code":1002,"msg":"method no.such not implemented"})"));
        QCOMPARE_JSON(missing["keys"], Json::parse(R"(["code","data","msg"])"));

        // Code 0 without data resolves with undefined; a code given as a
        // text is a failure. The later real answers find nothing pending.
        m_web->call(QStringLiteral("u"), QStringLiteral("test.slow"));
        m_web->call(QStringLiteral("t"), QStringLiteral("test.slow"));
        // Both calls must have reached the handler before their identifiers are used. The calls
        // were made in the order u, t, so index 0 belongs to u and index 1 to t.
        QVERIFY(WebViewHarness::waitUntil([&] { return m_slow->callIds.size() == 2; }));
        // The first response is passed as JSON text and the second as an object, which covers both
        // forms that _onNative accepts.
        m_web->evaluate(QStringLiteral("JSBridge._onNative(JSON.stringify({callId: %1, code: 0}));"
                                       "JSBridge._onNative({callId: %2, code: '0', msg: 'm', data: 7}); true")
                            .arg(WebViewHarness::quoted(m_slow->callIds[0]), WebViewHarness::quoted(m_slow->callIds[1])));
        QCOMPARE_JSON(resolved(m_web->outcome(QStringLiteral("u"))), "<undefined>");
        const Json t = m_web->outcome(QStringLiteral("t"));
        QCOMPARE_JSON(t["error"], Json::parse(R"({"code":"0","msg":"m","data":7})"));
        m_gate->open();
        // A further call through the open gate must resolve normally; u is then read again to show
        // that its outcome has not changed.
        QCOMPARE_JSON(resolved(m_web->callAndWait(QStringLiteral("test.slow"))), "slow");
        QCOMPARE_JSON(resolved(m_web->outcome(QStringLiteral("u"))), "<undefined>");
    }

    void eventsReachListenersInOrder()
    {
        // The throwing listener sits between A and B, so B in the log proves that one failure does
        // not stop the rest. The function twice is registered three times and removed through one
        // off(), yet must not appear in the log: repeats do not add up, and a second off() does no
        // harm.
        openPage("<script>window.log = [];"
                 "JSBridge.on('loginChanged', function (d) { log.push('A' + d.isLoggedIn); });"
                 "JSBridge.on('loginChanged', function () { throw new Error('listener fails'); });"
                 "JSBridge.on('loginChanged', function (d) { log.push('B' + d.isLoggedIn); });"
                 "var twice = function () { log.push('twice'); };"
                 "JSBridge.on('loginChanged', twice); JSBridge.on('loginChanged', twice);"
                 "var off = JSBridge.on('loginChanged', twice); off(); off();"
                 "</script>");
        m_web->session->sendEvent(BridgeEvent{"loginChanged", Json{{"isLoggedIn", true}}});
        m_web->session->sendEvent(BridgeEvent{"nobodyListens", Json(1)});
        // A message with a call id is a response, never an event.
        m_web->session->channel().sendResponse(BridgeResponse::ok("c_1_1", Json()));
        // If this were delivered as an event, Abad and Bbad would enter the log.
        m_web->evaluate(QStringLiteral(
            R"(JSBridge._onNative({callId: 'x', type: 'event', event: 'loginChanged', data: {isLoggedIn: 'bad'}}); true)"));
        m_web->session->sendEvent(BridgeEvent{"loginChanged", Json{{"isLoggedIn", false}}});
        // Each delivered event adds two entries, so index 3 is the last one expected. Waiting for
        // it first lets the full comparison see the finished log.
        QCOMPARE_JSON(m_web->waitFor(QStringLiteral("log[3]")), "Bfalse");
        QCOMPARE_JSON(m_web->json(QStringLiteral("log")), Json::parse(R"(["Atrue","Btrue","Afalse","Bfalse"])"));
    }

    void secondInstallationKeepsTheFirst()
    {
        openPage("<script>window.first = JSBridge; window.heard = [];"
                 "JSBridge.on('loginChanged', function (d) { heard.push(d.isLoggedIn); });</script>");
        m_web->call(QStringLiteral("pending"), QStringLiteral("test.slow"));
        // The call must be pending on the native side before the runtime is injected again, or its
        // survival would not be tested.
        QVERIFY(WebViewHarness::waitUntil([&] { return m_slow->callIds.size() == 1; }));
        QCOMPARE_JSON(m_web->json(QStringLiteral("window.__BRIDGE_INSTALLED__")), Json(true));
        m_web->session->injectRuntime();
        m_web->session->injectRuntime();
        QCOMPARE_JSON(m_web->json(QStringLiteral("window.JSBridge === window.first")), Json(true));
        // The listener was added before the repeated injections, so hearing this event shows that
        // registrations were kept; the answer to the pending call then shows the same for calls.
        m_web->session->sendEvent(BridgeEvent{"loginChanged", Json{{"isLoggedIn", true}}});
        QCOMPARE_JSON(m_web->waitFor(QStringLiteral("heard[0]")), Json(true));
        m_gate->open();
        QCOMPARE_JSON(resolved(m_web->outcome(QStringLiteral("pending"))), "slow");
    }

    void strayResponsesAreIgnored()
    {
        openPage();
        m_web->call(QStringLiteral("pending"), QStringLiteral("test.slow"));
        QVERIFY(WebViewHarness::waitUntil([&] { return m_slow->callIds.size() == 1; }));
        // The identifier has the usual shape but matches no pending call.
        m_web->session->channel().sendResponse(BridgeResponse::ok("c_0_999", Json("stray")));
        m_web->evaluate(QStringLiteral("JSBridge._onNative('not json'); JSBridge._onNative(null); true"));
        // The call's outcome would appear under R.pending, so undefined means that none of the
        // stray messages settled it while the gate was shut.
        QCOMPARE_JSON(m_web->json(QStringLiteral("typeof R.pending")), Json("undefined"));
        m_gate->open();
        const Json first = m_web->outcome(QStringLiteral("pending"));
        QCOMPARE_JSON(resolved(first), "slow");
        QCOMPARE(m_echo->calls, 0);
    }

    void subframeCallsFailAtOnce_data()
    {
        QTest::addColumn<QString>("frameHost");
        // Both names reach the local machine, but a different host name makes a different origin.
        QTest::newRow("same origin") << "127.0.0.1";
        QTest::newRow("other origin") << "localhost";
    }
    void subframeCallsFailAtOnce()
    {
        QFETCH(QString, frameHost);
        // The frame reports through postMessage, which also works across origins, where it could
        // not write to the parent's variables. Success and failure send different objects, so an
        // unexpected answer fails the comparison instead of timing out.
        m_server.page(QStringLiteral("/frame"),
                      testPage("<script>JSBridge.call('test.echo', {}).then(function () {"
                               "  parent.postMessage(JSON.stringify({answered: true}), '*');"
                               "}, function (e) {"
                               "  parent.postMessage(JSON.stringify({code: e.code, msg: e.msg,"
                               "    channel: typeof window.QuintrelBridge, transport: typeof window.qt}), '*');"
                               "});</script>"));
        // The listener stands before the iframe in the markup, so it is in place when the frame's
        // message arrives.
        openPage(QByteArrayLiteral("<script>window.addEventListener('message', function (e) {"
                                   " R.frame = JSON.parse(e.data); });</script><iframe src='") +
                 m_server.url(QStringLiteral("/frame"), frameHost).toEncoded() + "'></iframe>");
        QCOMPARE_JSON(m_web->waitFor(QStringLiteral("R.frame")),
                 Json::parse(R"({"code":500,"msg":"native bridge unavailable","channel":"undefined",)"
                             R"("transport":"undefined"})"));
        // The count stays at zero because the frame's call was rejected without reaching the
        // handler. This is checked before the main frame makes its own echo call, which would
        // raise it.
        QCOMPARE(m_echo->calls, 0);
        // The main frame's calls still work.
        QVERIFY(m_web->callAndWait(QStringLiteral("test.echo")).value("ok", false));
    }
};

int main(int argc, char** argv)
{
    // Qt WebEngine has to be initialized before the application object is constructed. The test
    // object is created after the application and so is destroyed before it.
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    PageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_page.moc"
