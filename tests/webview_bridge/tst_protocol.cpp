// The bridge without a browser: parsing posted texts, the response and event
// forms, the dispatcher's codes, and one session's handling of requests on a
// recording web view (order of answers, one attachment, refused and orphaned
// requests, what a closing page leaves behind).

#include "bridge_fakes.h"

#include "core/account/login_state.h"
#include "core/network/http_client_provider.h"
#include "core/webview_bridge/bridge_session.h"
#include "core/webview_bridge/diagnostic_log.h"
#include "core/webview_bridge/handlers/activity_bridge_handlers.h"
#include "support/await.h"

#include <QTest>

using namespace qel;
using namespace qel::test;

namespace {

// A method whose behaviour the test row chooses.
class ScriptedHandler : public BridgeHandler {
public:
    // Each value is one way a handler can end. codes() pairs them with what the page is told: a
    // null or data answer gives code 0, and the three throwing ones give 1001, the handler's own
    // 1004, and 500.
    enum class Does { answerNull, answerData, badParams, fail1004, throwPlain };
    // Both needs default to false. A handler that needs trust alone must therefore pass login as
    // false explicitly, as "t.trust" does in codes().
    ScriptedHandler(QString name, Does does, bool login = false, bool trust = false)
        : m_name(std::move(name)), m_does(does), m_login(login), m_trust(trust)
    {
    }
    QString method() const override { return m_name; }
    bool requiresLogin() const override { return m_login; }
    bool requiresTrust() const override { return m_trust; }
    // The body is a coroutine, so a throw in it is stored in the returned task and comes out where
    // the task is awaited, not where handle() is called.
    QCoro::Task<Json> handle(BridgeContext) override
    {
        // Counted before the switch, so a run that ends in a throw still counts as a run.
        ++runs;
        switch (m_does) {
        case Does::answerNull:
            co_return Json();
        case Does::answerData:
            co_return Json{{"a", 1}};
        case Does::badParams:
            throw BridgeBadParams(QStringLiteral("参数 x 必填"));
        case Does::fail1004:
            throw BridgeFailure(1004, QStringLiteral("无法打开链接"));
        case Does::throwPlain:
            throw std::runtime_error("boom");
        }
        // Each case above leaves the coroutine itself. This return keeps control from running off
        // the end of a coroutine that owes a value.
        co_return Json();
    }
    // Lets codes() tell a handler that was refused beforehand from one that ran and failed, which
    // the answer alone would not prove.
    int runs = 0;

private:
    QString m_name;
    Does m_does;
    bool m_login;
    bool m_trust;
};

// Builds the text a page would post. Going through dump() escapes quotes and the like in the
// arguments, and leaving out params sends an empty object rather than no key.
QString request(const QString& callId, const QString& method, const Json& params = Json::object())
{
    return QString::fromStdString(
        Json{{"callId", callId.toStdString()}, {"method", method.toStdString()}, {"params", params}}.dump());
}

}  // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so container,
// toasts and login flag start fresh every time. Sessions borrow the container by raw pointer. As
// locals of the test functions they are gone before cleanup() destroys it.
class ProtocolTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProviderContainer> m_container;
    // Shared with the toast sink in the container, so a test can read the recorded calls even
    // after the session that caused them is gone.
    std::shared_ptr<RecordingToasts> m_toasts;
    // Read by the override in init() when a LoginState is built. Changing it does not alter a
    // LoginState that already exists.
    bool m_loggedIn = false;

    // The flag is set before the invalidation, because the override reads it when the provider is
    // built again. In the other order a rebuild could still pick up the old value.
    void setLoggedIn(bool on)
    {
        m_loggedIn = on;
        m_container->invalidate(loginStateProvider);
    }

private slots:
    void init()
    {
        m_container = std::make_unique<ProviderContainer>();
        m_loggedIn = false;
        // Captures this and not the flag's value, so each build of the provider sees m_loggedIn as
        // it stands at that moment.
        m_container->overrideWith(loginStateProvider, [this](Ref&) { return new LoginState(m_loggedIn); });
        m_toasts = std::make_shared<RecordingToasts>();
        m_container->read(toastSinkProvider)->set(m_toasts);
    }
    void cleanup() { m_container.reset(); }

    // The rows fix two rules. callId and method must both be non-empty strings, or the whole text
    // is refused. Params are lenient: missing, null, an array or a number all turn into an empty
    // object.
    void tryParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QString>("params");
        QTest::newRow("with params") << R"({"callId":"c_1_1","method":"user.getInfo","params":{"a":[1,2]}})" << true
                                     << R"({"a":[1,2]})";
        QTest::newRow("no params") << R"({"callId":"c","method":"m"})" << true << "{}";
        QTest::newRow("null params") << R"({"callId":"c","method":"m","params":null})" << true << "{}";
        QTest::newRow("array params") << R"({"callId":"c","method":"m","params":[1]})" << true << "{}";
        QTest::newRow("number params") << R"({"callId":"c","method":"m","params":3})" << true << "{}";
        QTest::newRow("other keys ignored") << R"({"x":1,"callId":"c","method":"m","type":"event"})" << true << "{}";
        // Only emptiness is tested, with no trimming: a single space counts as a method name and
        // is left for the dispatcher to reject as unknown.
        QTest::newRow("blank method passes") << R"({"callId":"c","method":" "})" << true << "{}";
        QTest::newRow("not JSON") << "{callId:c}" << false << "";
        QTest::newRow("empty text") << "" << false << "";
        QTest::newRow("JSON array") << R"([{"callId":"c","method":"m"}])" << false << "";
        QTest::newRow("JSON text") << R"("c")" << false << "";
        QTest::newRow("JSON null") << "null" << false << "";
        QTest::newRow("empty callId") << R"({"callId":"","method":"m"})" << false << "";
        QTest::newRow("numeric callId") << R"({"callId":7,"method":"m"})" << false << "";
        QTest::newRow("no method") << R"({"callId":"c"})" << false << "";
        QTest::newRow("empty method") << R"({"callId":"c","method":""})" << false << "";
        // The brackets balance, so this is well-formed JSON and depth is the sole ground for
        // refusal. A parser that recursed once per level could exhaust the stack here.
        const int deep = 100000;
        QTest::newRow("nested too deep") << QStringLiteral(R"({"callId":"c","method":"m","params":{"p":%1%2}})")
                                                .arg(QString(deep, u'['), QString(deep, u']'))
                                         << false << "";
        // The counterpart to the row above: 20 arrays inside two objects make 22 levels, which
        // must pass unchanged. The two rows bracket the depth limit without fixing its exact
        // value.
        const int fine = 20;
        QTest::newRow("moderate nesting") << QStringLiteral(R"({"callId":"c","method":"m","params":{"p":%1%2}})")
                                                 .arg(QString(fine, u'['), QString(fine, u']'))
                                          << true
                                          << QStringLiteral(R"({"p":%1%2})").arg(QString(fine, u'['),
                                                                                 QString(fine, u']'));
    }
    void tryParse()
    {
        QFETCH(QString, text);
        QFETCH(bool, parsed);
        QFETCH(QString, params);
        const std::optional<BridgeRequest> r = BridgeRequest::tryParse(text);
        QCOMPARE(r.has_value(), parsed);
        // A refused text has no request to look into, so the empty params column of those rows is
        // not compared.
        if (parsed)
            QCOMPARE(QString::fromStdString(r->params.dump()), params);
    }

    // Compares dumped text rather than parsed values, so key order is part of the check: "z" goes
    // in before "a" and must come out before it.
    void messageForms()
    {
        QCOMPARE(QString::fromStdString(BridgeResponse::ok("c1", Json{{"z", 1}, {"a", 2}}).toJson().dump()),
                 QStringLiteral(R"({"callId":"c1","code":0,"data":{"z":1,"a":2}})"));
        // A null result leaves "data" out entirely.
        QCOMPARE(QString::fromStdString(BridgeResponse::ok("c1", Json()).toJson().dump()),
                 QStringLiteral(R"({"callId":"c1","code":0})"));
        // An error carries "msg" and no "data", the reverse of a successful answer.
        QCOMPARE(QString::fromStdString(BridgeResponse::error("c1", 401, "login required").toJson().dump()),
                 QStringLiteral(R"({"callId":"c1","code":401,"msg":"login required"})"));
        // An event has no callId, since it answers no request. The "type" key is what sets it
        // apart from a response.
        QCOMPARE(QString::fromStdString(BridgeEvent{"loginChanged", Json{{"isLoggedIn", true}}}.toJson().dump()),
                 QStringLiteral(R"({"type":"event","event":"loginChanged","data":{"isLoggedIn":true}})"));

        // Whatever a text holds, the delivery script carries it as one string
        // literal that gives back the message unchanged.
        const QString nasty = QStringLiteral("\"');</script>\\\n\u2028\u2029中文\u0001");
        // The callId holds a quote as well. It has to be escaped once for the JSON text and again
        // for the string literal around that text, so a single layer of escaping would break the
        // script.
        const Json message = BridgeResponse::ok("c\"1", Json(nasty.toStdString())).toJson();
        const QString script = nativeDeliveryScript(message);
        QVERIFY(script.startsWith(QStringLiteral("window.JSBridge && window.JSBridge._onNative(\"")));
        QCOMPARE_JSON(deliveredMessage(script), message);
        // A raw line break inside a quoted script literal is a syntax error, so the newline in the
        // message must travel in escaped form.
        QVERIFY(!script.contains(u'\n'));
    }

    // "expected" is the whole answer as text, and "runs" says whether the handler may be reached.
    // The two 401 rows and the unknown method must be settled before any handler code executes.
    void codes_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("runs");
        // Signed in and trusted, so neither of those checks can be the reason for the refusal.
        QTest::newRow("unknown method") << "x.nope" << true << true
                                        << R"({"callId":"c","code":1002,"msg":"method x.nope not implemented"})"
                                        << false;
        QTest::newRow("data") << "t.data" << false << true << R"({"callId":"c","code":0,"data":{"a":1}})" << true;
        QTest::newRow("null") << "t.null" << false << true << R"({"callId":"c","code":0})" << true;
        QTest::newRow("bad params") << "t.bad" << false << true << R"({"callId":"c","code":1001,"msg":"参数 x 必填"})"
                                    << true;
        QTest::newRow("own code") << "t.1004" << false << true << R"({"callId":"c","code":1004,"msg":"无法打开链接"})"
                                  << true;
        QTest::newRow("unexpected") << "t.throw" << false << true << R"({"callId":"c","code":500,"msg":"boom"})"
                                    << true;
        QTest::newRow("login needed, signed out")
            << "t.login" << false << true << R"({"callId":"c","code":401,"msg":"login required"})" << false;
        QTest::newRow("login needed, signed in") << "t.login" << true << true << R"({"callId":"c","code":0})" << true;
        // Signed in, so trust alone decides. The page gets the same 401 text as when signed out
        // and cannot tell the two refusals apart.
        QTest::newRow("trust needed, untrusted")
            << "t.trust" << true << false << R"({"callId":"c","code":401,"msg":"login required"})" << false;
        // Signed out, which shows that the trust need does not bring a login need with it.
        QTest::newRow("trust needed, trusted") << "t.trust" << false << true << R"({"callId":"c","code":0})" << true;
        QTest::newRow("nothing needed, untrusted") << "t.null" << false << false << R"({"callId":"c","code":0})"
                                                   << true;
    }
    void codes()
    {
        QFETCH(QString, method);
        QFETCH(bool, loggedIn);
        QFETCH(bool, trusted);
        QFETCH(QString, expected);
        QFETCH(bool, runs);
        setLoggedIn(loggedIn);
        using D = ScriptedHandler::Does;
        // "t.data" is listed twice on purpose: the expected data {"a":1} can come from the second
        // entry alone, so the row proves that a later handler wins over an earlier one of the same
        // name.
        const BridgeHandlerList handlers{
            std::make_shared<ScriptedHandler>("t.data", D::answerNull),  // replaced by the next one
            std::make_shared<ScriptedHandler>("t.data", D::answerData),
            std::make_shared<ScriptedHandler>("t.null", D::answerNull),
            std::make_shared<ScriptedHandler>("t.bad", D::badParams),
            std::make_shared<ScriptedHandler>("t.1004", D::fail1004),
            std::make_shared<ScriptedHandler>("t.throw", D::throwPlain),
            std::make_shared<ScriptedHandler>("t.login", D::answerNull, true),
            std::make_shared<ScriptedHandler>("t.trust", D::answerNull, false, true),
        };
        const BridgeDispatcher dispatcher(m_container.get(), handlers,
                                          trusted ? BridgeTrust::trusted : BridgeTrust::untrusted);
        QStringList notes;
        // Declared after notes, which it captures by reference, so it is destroyed first and
        // cannot write to a dead list.
        DiagnosticLog::Observer observer([&](const DiagnosticNote& n) { notes << n.source + u' ' + n.message; });
        BridgeRequest r{.callId = "c", .method = method};
        // The dispatcher obtains the context through a callback. An empty one is enough here
        // because ScriptedHandler ignores it.
        const BridgeResponse response =
            test::await(dispatcher.dispatch([](const BridgeHandler&) { return BridgeContext{}; }, r));
        QCOMPARE(QString::fromStdString(response.toJson().dump()), expected);
        // For "x.nope" the pointer is null, so the next check yields false without touching runs.
        const auto h = std::dynamic_pointer_cast<ScriptedHandler>(dispatcher.handler(method));
        QCOMPARE(h && h->runs > 0, runs);
        // Source and message are joined by a space, giving "JSBridge" followed by "bridge handler
        // error: t.throw". An unexpected exception has to leave this trace in addition to its 500
        // answer.
        QCOMPARE(notes.contains(QStringLiteral("JSBridge bridge handler error: t.throw")), method == u"t.throw");
    }

    // The methods' own login and trust needs, as the activity page gets them.
    void activityMethodNeeds()
    {
        // The handlers are inspected and not run, so empty options are enough.
        const BridgeHandlerList list = buildActivityBridgeHandlers({});
        QStringList names, login, trust;
        for (const auto& h : list) {
            names << h->method();
            if (h->requiresLogin())
                login << h->method();
            if (h->requiresTrust())
                trust << h->method();
        }
        // An exact comparison, order included. Adding, removing or moving a method in the builder
        // means changing this list too.
        QCOMPARE(names, (QStringList{"user.getInfo", "user.getToken", "auth.requireLogin", "app.getInfo",
                                     "device.getInfo", "ui.showToast", "ui.showLoading", "ui.hideLoading",
                                     "ui.setTitle", "nav.closePage", "nav.openNative", "nav.openUrl",
                                     "clipboard.copy", "share.invoke", "track.event", "http.request", "app.ready",
                                     "event.emit"}));
        QCOMPARE(login, QStringList{"user.getToken"});
        // The two needs are independent: user.getInfo needs trust without a login, while
        // user.getToken stands in both lists.
        QCOMPARE(trust, (QStringList{"user.getInfo", "user.getToken", "device.getInfo", "clipboard.copy",
                                     "share.invoke", "http.request"}));
    }

    // The second attach() must add nothing. Repeating the work would show up as two published
    // objects and six scripts.
    void attachOnce()
    {
        FakeWebView view;
        BridgeSession session(&view, m_container.get(), nullptr, {}, BridgeTrust::trusted);
        session.attach();
        session.attach();
        QCOMPARE(view.published.size(), 1);
        QCOMPARE(view.published.first().first, QStringLiteral("QuintrelBridge"));
        QCOMPARE(view.userScripts.size(), 3);
        // The channel (in the bridge's own world) and the page's end of it
        // are for the main frame; the runtime goes everywhere, so a
        // subframe's calls fail at once instead of hanging.
        const auto channel = view.userScripts.at(0);
        // The checks go by position: channel first, then the page's end, then the runtime.
        // Inserting a script at the front shifts all three.
        const auto post = view.userScripts.at(1);
        const auto runtime = view.userScripts.at(2);
        QVERIFY(!channel.runsOnSubFrames);
        QVERIFY(channel.bridgeWorld);
        QVERIFY(channel.sourceCode.contains(QStringLiteral("qt.webChannelTransport")));
        QVERIFY(!post.runsOnSubFrames);
        QVERIFY(!post.bridgeWorld);
        QVERIFY(post.sourceCode.contains(QStringLiteral("window.QuintrelBridge = {")));
        QVERIFY(runtime.runsOnSubFrames);
        QVERIFY(!runtime.bridgeWorld);
        QCOMPARE(runtime.sourceCode, BridgeChannel::runtimeScript());
    }

    // The gate holds the first call open while the second one finishes. This shows that requests
    // do not queue behind each other and that the callId, not the order, ties an answer to its
    // request.
    void slowCallThenFastCallAnsweredFastFirst()
    {
        FakeWebView view;
        auto gate = std::make_shared<Gate>();
        const BridgeHandlerList handlers{std::make_shared<GatedHandler>(gate), std::make_shared<EchoHandler>()};
        BridgeSession session(&view, m_container.get(), nullptr, handlers, BridgeTrust::trusted);
        session.attach();
        // Posting through the published object takes the route a page's message would take,
        // instead of calling the session's channel directly.
        auto* endpoint = qobject_cast<BridgeEndpoint*>(view.published.first().second);
        QVERIFY(endpoint);
        endpoint->postMessage(request("slow", "test.slow"));
        endpoint->postMessage(request("fast", "test.echo"));
        QTRY_COMPARE(view.scripts.size(), 1);
        QCOMPARE_JSON(deliveredMessage(view.scripts[0])["callId"], "fast");
        gate->open();
        QTRY_COMPARE(view.scripts.size(), 2);
        // The late answer is compared whole, to show that waiting behind another call cost it
        // neither its callId nor its data.
        QCOMPARE_JSON(deliveredMessage(view.scripts[1]), Json::parse(R"({"callId":"slow","code":0,"data":"slow"})"));
    }

    void unparsablePostIsNotedAndUnanswered()
    {
        FakeWebView view;
        BridgeSession session(&view, m_container.get(), nullptr, {std::make_shared<EchoHandler>()},
                              BridgeTrust::trusted);
        QList<DiagnosticNote> notes;
        DiagnosticLog::Observer observer([&](const DiagnosticNote& n) { notes << n; });
        // Valid JSON, but an array and so not a request. Its line break must appear in the note as
        // a backslash and an "n", which keeps the note on one line.
        session.channel().receive(QStringLiteral("[1,\n2]"));
        session.channel().receive(QStringLiteral(R"({"callId":"","method":"test.echo"})"));
        // Checked without waiting, so the notes have to be written during receive() itself.
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes[0].source, QStringLiteral("JSBridge"));
        QCOMPARE(notes[0].message, QStringLiteral("invalid bridge payload: [1,\\n2]"));
        QCOMPARE(notes[1].message, QStringLiteral(R"(invalid bridge payload: {"callId":"","method":"test.echo"})"));
        // Gives already queued events a chance to run, so an answer sent with a delay would be
        // seen by the next check.
        QTest::qWait(0);
        QVERIFY(view.scripts.isEmpty());
    }

    void refusedRequestRunsNothing()
    {
        FakeWebView view;
        auto echo = std::make_shared<EchoHandler>();
        BridgeSession session(&view, m_container.get(), nullptr, {echo}, BridgeTrust::trusted);
        bool accept = false;
        // The filter holds accept by reference, so flipping it later affects the next request.
        // Request "a" must be judged during its receive() call. A filter consulted later would
        // find true and let it through.
        session.setRequestFilter([&accept](const BridgeRequest&) { return accept; });
        session.channel().receive(request("a", "test.echo"));
        accept = true;
        session.channel().receive(request("b", "test.echo"));
        QTRY_COMPARE(view.scripts.size(), 1);
        QCOMPARE_JSON(deliveredMessage(view.scripts[0])["callId"], "b");
        // Together with the single script above, this shows that the refused request neither
        // reached the handler nor got an error answer.
        QCOMPARE(echo->calls, 1);
    }

    // A page that goes away gets no answers, takes its loading indicator
    // down and ends its sign-in wait, releasing the watch on the login flag.
    void closedPageLeavesNothingBehind()
    {
        FakeWebView view;
        FakeHost host;
        auto gate = std::make_shared<Gate>();
        BridgeHandlerList handlers = buildActivityBridgeHandlers({});
        handlers.push_back(std::make_shared<GatedHandler>(gate));
        // Held by pointer so that the test can end the session while the view, host and gate live
        // on to record what happens afterwards.
        auto session = std::make_unique<BridgeSession>(&view, m_container.get(), &host, handlers,
                                                        BridgeTrust::trusted);
        session->channel().receive(request("load", "ui.showLoading"));
        QTRY_COMPARE(view.scripts.size(), 1);
        QCOMPARE(m_toasts->calls, QStringList{QStringLiteral("loading 加载中...")});
        // The flag is false after init(), so this call cannot finish. It asks for the sign-in page
        // and then waits, which keeps the login provider in existence.
        session->channel().receive(request("wait", "auth.requireLogin"));
        session->channel().receive(request("slow", "test.slow"));
        QCOMPARE(host.nav.calls, QStringList{QStringLiteral("push /auth")});
        QVERIFY(m_container->exists(loginStateProvider));

        // Closes the page with two calls unfinished: one waiting for the sign-in, one for the
        // gate.
        session.reset();
        QCOMPARE(m_toasts->calls.last(), QStringLiteral("hide"));
        // Lets the slow handler finish with no session left to deliver its result.
        gate->open();
        // Retried because the sign-in wait may need a few event rounds to unwind before it lets go
        // of the provider.
        QTRY_VERIFY(!m_container->exists(loginStateProvider));
        QTest::qWait(0);
        // The one script is the answer to "load" from before the closing. Neither unfinished call
        // may add another.
        QCOMPARE(view.scripts.size(), 1);
    }

    void hiddenLoadingIsNotTakenDownAgain()
    {
        FakeWebView view;
        auto session = std::make_unique<BridgeSession>(&view, m_container.get(), nullptr,
                                                        buildActivityBridgeHandlers({}), BridgeTrust::trusted);
        session->channel().receive(request("a", "ui.showLoading", Json{{"message", "m"}}));
        session->channel().receive(request("b", "ui.hideLoading"));
        // Both calls must be answered before the session ends, or the "hide" could come from the
        // closing and not from the page's own request.
        QTRY_COMPARE(view.scripts.size(), 2);
        session.reset();
        // Exactly one "hide": since the page took its indicator down itself, closing must not send
        // a second one that could hide somebody else's.
        QCOMPARE(m_toasts->calls, (QStringList{"loading m", "hide"}));
    }

    // An empty secret means there is nothing to mask. The rows cover escaping, masking, cutting,
    // and the order of the last two.
    void safeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "track a props={}" << "" << "track a props={}";
        QTest::newRow("control characters") << QStringLiteral("a\nb\rc\td\u0001e\u001bf\u2028")
                                            << "" << QStringLiteral("a\\nb\\rc\\td\\u0001e\\u001bf\\u2028");
        // Every occurrence is masked. The mask is eight stars for this 7-character token and for
        // the 11-character one below, so it does not give away the length.
        QTest::newRow("token masked") << "x tok-123 y tok-123" << "tok-123" << "x ******** y ********";
        // 5000 characters are cut to 2048, and the ellipsis comes on top, making 2049.
        QTest::newRow("cut") << QString(5000, u'a') << "" << QString(2048, u'a') + u'…';
        // Masked before cutting: a token across the limit leaves no prefix.
        QTest::newRow("token at the limit") << QString(2040, u'a') + QStringLiteral("SECRETTOKEN") << "SECRETTOKEN"
                                            << QString(2040, u'a') + QStringLiteral("********");
    }
    void safeText()
    {
        QFETCH(QString, text);
        QFETCH(QString, secret);
        QFETCH(QString, expected);
        QCOMPARE(DiagnosticLog::safeText(text, secret), expected);
    }
};

// Runs on a core application without a GUI. That still supplies the event loop which the QTRY
// checks and qWait() depend on.
QTEST_GUILESS_MAIN(ProtocolTest)
#include "tst_protocol.moc"
