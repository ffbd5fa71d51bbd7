// The preparation of an activity against the signed-in state, and the
// final address: the order and form encoding of its query, the time stamp
// and the MD5 signature with the build's signing constant.

#include "core/account/login_state.h"
#include "core/account/stored_credentials.h"
#include "core/api/build_settings.h"
#include "feature/activity_webview/activity_web_view_notifier.h"
#include "notices/service_fixture.h"
#include "support/await.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace qel;

// Lets the list of pairs travel through a QVariant, which is how Qt Test passes a column from a
// _data function to QFETCH.
Q_DECLARE_METATYPE(qel::TextPairs)

namespace {

// A bare braced list cannot stand to the right of <<, so the data rows use this to give it a type.
TextPairs pairs(std::initializer_list<QPair<QString, QString>> list) { return TextPairs(list); }

// What `openssl md5` makes of the text.
QString opensslMd5(const QByteArray& text)
{
    // Runs the command line tool as a second implementation, so the signature is not checked
    // against the code that made it. The tool must be on the PATH.
    QProcess p;
    // With -r the digest comes first on the line and the name of the input after it, so the text
    // up to the first space is the digest.
    p.start(QStringLiteral("openssl"), {QStringLiteral("md5"), QStringLiteral("-r")});
    // The returned text can never equal a signature, so the comparison fails and shows the reason.
    if (!p.waitForStarted(10000))
        return QStringLiteral("<openssl did not start>");
    p.write(text);
    // The tool reads until the end of its input. Without this it would never finish and the wait
    // below would run its full 10 s.
    p.closeWriteChannel();
    p.waitForFinished(10000);
    return QString::fromLatin1(p.readAllStandardOutput()).section(u' ', 0, 0).trimmed();
}

// Turns a state into the short word used in the data rows.
QString describe(const ActivityState& state)
{
    if (std::holds_alternative<ActivityReady>(state))
        return QStringLiteral("ready");
    // Drops the part before the first dot, so "activity.loginRequired" becomes "loginRequired".
    if (const auto* e = std::get_if<ActivityError>(&state))
        return activityFailureTitleKey(e->failure).section(u'.', 1);
    // Any other state is given in full, for example "ActivityLoading()", so a row that stops too
    // early says where it stopped.
    return toString(state);
}

}  // namespace

// Two levels are tested. states() and freshStateAndRetry() run a whole preparation through the
// provider, using setUp() and prepare(); address() and signature() call the building functions
// directly and need only the clock or nothing at all.
class PrepareTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ServiceFixture> m_fx;
    LoginState* m_login = nullptr;
    // The clock counts milliseconds and the time stamp seconds, so this start gives ts=1700000000,
    // the value written into the expected addresses.
    ScopedFakeClock m_clock{1'700'000'000'000};

    ProviderContainer& c() { return m_fx->container; }

    // Must be called before prepare(), as init() makes no fixture. Each call builds a new
    // container, so no state passes from one data row to the next.
    void setUp(bool signedIn, const QString& storedUid, bool withServiceAddress)
    {
        m_fx = std::make_unique<test::ServiceFixture>();
        // Both overrides are made before anything in the test reads these providers, so nothing is
        // built on the originals.
        c().overrideWith(loginStateProvider, [signedIn](Ref&) { return new LoginState(signedIn); });
        if (!withServiceAddress) {
            // A client made from empty inputs has no service address; this is what leads a signed
            // activity to the "network" failure.
            c().overrideWith(httpClientProvider, [](Ref&) {
                return new ApiHttpClientHolder(std::make_shared<ApiHttpClient>(ApiClientInputs{}, nullptr));
            });
        }
        m_fx->preferences();
        // An empty column means that no user is stored, which is passed on as no value and not as
        // an empty text.
        const auto uid = storedUid.isEmpty() ? std::nullopt : std::optional<QString>(storedUid);
        // The storing is asynchronous, so it is awaited here; otherwise prepare() could run before
        // the user id is there.
        QVERIFY(test::await(storeOptionalText(c(), Preferences::userId, uid)));
    }

    // Prepares with the arguments while a page watches them.
    ActivityState prepare(const ActivityArgs& args)
    {
        // Stands for the open page: the subscription lives until this method returns, so the
        // notifier is watched during the whole preparation.
        Subscription watch = c().listen(activityWebViewProvider(args), [](ActivityWebViewNotifier*) {});
        ActivityWebViewNotifier* n = c().read(activityWebViewProvider(args));
        // Only a warning, because QVERIFY leaves the function with a plain return and cannot be
        // used where a value is returned.
        if (!std::holds_alternative<ActivityInitial>(n->state()))
            qWarning("a new page's state is %s", qPrintable(toString(n->state())));
        QList<QString> seen;
        // Writes down each state the notifier reports during the call, to show that loading comes
        // before the outcome. It is disconnected again because the lambda refers to a local list.
        auto connection = connect(n, &Holder::changed, this, [&] { seen << toString(n->state()); });
        n->prepare();
        disconnect(connection);
        // Loading first, then the outcome in the same turn.
        if (seen.value(0) != QStringLiteral("ActivityLoading()"))
            qWarning("prepare did not start from loading");
        // Handed back as a copy, so it stays valid once the subscription has ended.
        return n->state();
    }

private slots:
    // The clock is a member shared by all tests, and freshStateAndRetry() moves it on, so it is
    // set back before each one.
    void init() { m_clock->setNow(1'700'000'000'000); }
    void cleanup() { m_fx.reset(); }

    void states_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("needLogin");
        QTest::addColumn<bool>("needSignature");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("storedUid");
        QTest::addColumn<bool>("serviceAddress");
        QTest::addColumn<QString>("expected");
        const QString web = QStringLiteral("https://act.test/page");
        QTest::newRow("plain") << web << false << false << false << "" << true << "ready";
        // Everything is wrong at once here: no address, nobody signed in, no service address. The
        // expected urlInvalid fixes the order, with the address checked first.
        QTest::newRow("no address, signed out too") << "" << true << true << false << "" << false << "urlInvalid";
        QTest::newRow("javascript") << "javascript:alert(1)" << false << false << true << "1001" << true << "urlInvalid";
        QTest::newRow("file") << "file:///etc/passwd" << false << false << true << "1001" << true << "urlInvalid";
        QTest::newRow("data") << "data:text/html,<b>x</b>" << false << false << true << "1001" << true << "urlInvalid";
        QTest::newRow("own scheme") << "qel://activity/x" << false << false << true << "1001" << true << "urlInvalid";
        // Parses well and has the right scheme, but the host between the slashes is empty.
        QTest::newRow("no host") << "https:///page" << false << false << true << "1001" << true << "urlInvalid";
        // The space in the host makes the address unreadable, which is reported as loadFailed with
        // a detail text and not as urlInvalid.
        QTest::newRow("unreadable") << "http://exa mple.test/" << false << false << true << "1001" << true << "loadFailed";
        QTest::newRow("login needed, signed out") << web << true << false << false << "" << true << "loginRequired";
        QTest::newRow("login needed, signed in") << web << true << false << true << "1001" << true << "ready";
        // Signing needs the service address even though the activity's own page is on another
        // host.
        QTest::newRow("signed, no service address") << web << false << true << true << "1001" << false << "network";
        // Being signed in is not enough for a signed activity: without a stored user id there is
        // nothing to sign, so it ends as loginRequired although needLogin is false.
        QTest::newRow("signed, no stored user") << web << false << true << true << "" << true << "loginRequired";
        QTest::newRow("signed") << web << false << true << true << "1001" << true << "ready";
    }
    void states()
    {
        QFETCH(QString, url);
        QFETCH(bool, needLogin);
        QFETCH(bool, needSignature);
        QFETCH(bool, signedIn);
        QFETCH(QString, storedUid);
        QFETCH(bool, serviceAddress);
        setUp(signedIn, storedUid, serviceAddress);
        const ActivityState state =
            prepare(ActivityArgs({.bizCode = "b", .url = url, .needLogin = needLogin, .needSignature = needSignature}));
        QTEST(describe(state), "expected");
        if (const auto* ready = std::get_if<ActivityReady>(&state)) {
            // The ready address is taken apart again, so these checks do not depend on the order
            // of the query; address() covers that.
            const QUrlQuery query(QUrl(ready->url).query());
            QCOMPARE(query.queryItemValue(QStringLiteral("app_key")), build::appKey());
            QCOMPARE(query.queryItemValue(QStringLiteral("bizCode")), QStringLiteral("b"));
            // Only a signed activity carries the user.
            QCOMPARE(query.hasQueryItem(QStringLiteral("uid")), needSignature);
            // uid and sign come together or not at all; needSignature alone decides, even when a
            // user is signed in and stored.
            QCOMPARE(query.hasQueryItem(QStringLiteral("sign")), needSignature);
        }
        // The space picks out the "unreadable" row, the one failure here whose detail text is
        // checked.
        if (const auto* error = std::get_if<ActivityError>(&state); error && url.contains(u' '))
            QVERIFY(!activityFailureDetail(error->failure).isEmpty());
    }

    // Each page's arguments key their own state; a retry starts again.
    void freshStateAndRetry()
    {
        setUp(true, QStringLiteral("1001"), true);
        const ActivityArgs signedArgs({.bizCode = "b", .url = "https://act.test/", .needSignature = true});
        // std::get throws if the state is anything but ready, so a failed preparation ends the
        // test here.
        const auto first = std::get<ActivityReady>(prepare(signedArgs)).url;
        // One full second is the smallest step that surely changes the time stamp, and with it the
        // signature.
        m_clock->advance(1000);
        const auto second = std::get<ActivityReady>(prepare(signedArgs)).url;
        const QUrlQuery a(QUrl(first).query()), b(QUrl(second).query());
        QCOMPARE(a.queryItemValue(QStringLiteral("ts")), QStringLiteral("1700000000"));
        QCOMPARE(b.queryItemValue(QStringLiteral("ts")), QStringLiteral("1700000001"));
        QVERIFY(a.queryItemValue(QStringLiteral("sign")) != b.queryItemValue(QStringLiteral("sign")));
        // Another page with equal fields starts from the initial state.
        const ActivityArgs twin({.bizCode = "b", .url = "https://act.test/", .needSignature = true});
        // The twin has the same field values but was made separately, and it must not find the
        // ready state of the first page.
        QVERIFY(std::holds_alternative<ActivityInitial>(c().read(activityWebViewProvider(twin))->state()));
    }

    void address_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<TextPairs>("extra");
        QTest::addColumn<bool>("isSigned");
        QTest::addColumn<QString>("appKey");
        QTest::addColumn<QString>("expected");
        // Made by the function under test, so these rows check only where the signature goes; its
        // value is checked in signature().
        const QString sign = activitySignature(QStringLiteral("1001"), QStringLiteral("1700000000"), build::signKey());
        // z keeps its place, a is overwritten where it stands (2 becomes X), n is new and goes
        // behind them, with its space written as "+". The added app_key and bizCode close the
        // query.
        QTest::newRow("own keys, then new extra keys") << "https://a.test/p?z=1&a=2" << pairs({{"a", "X"}, {"n", "new value"}})
                                                      << false << "K" << "https://a.test/p?z=1&a=X&n=new+value&app_key=K&bizCode=b";
        // The two keys follow different rules: a given app_key wins over the build's, while
        // bizCode always takes the activity's own value but keeps the place it was given.
        QTest::newRow("extra app_key stays, extra bizCode replaced")
            << "https://a.test/p" << pairs({{"bizCode", "other"}, {"app_key", "mine"}}) << false << "K"
            << "https://a.test/p?bizCode=b&app_key=mine";
        QTest::newRow("address app_key stays") << "https://a.test/p?app_key=A" << TextPairs() << false << "K"
                                               << "https://a.test/p?app_key=A&bizCode=b";
        // An empty application key leaves the parameter out instead of adding "app_key=".
        QTest::newRow("no application key") << "https://a.test/p" << TextPairs() << false << "" << "https://a.test/p?bizCode=b";
        // An old sign and ts in the address must not survive. Both get fresh values in their old
        // places, and only the missing app_key, uid and bizCode are added at the end.
        QTest::newRow("signed, fresh values in place")
            << "https://a.test/p?sign=old&x=1&ts=0" << TextPairs() << true << "K"
            << "https://a.test/p?sign=" + sign + "&x=1&ts=1700000000&app_key=K&uid=1001&bizCode=b";
        QTest::newRow("signed, new keys in order") << "https://a.test/p" << TextPairs() << true << "K"
                                                   << "https://a.test/p?app_key=K&uid=1001&ts=1700000000&sign=" + sign + "&bizCode=b";
        // The "+" in the query is read as a space and written as "+" again, not as %2B. The new
        // parameters go before the fragment, since a server never sees what follows "#".
        QTest::newRow("fragment after the query") << "https://a.test/p?q=a+b#top" << TextPairs() << false << "K"
                                                  << "https://a.test/p?q=a+b&app_key=K&bizCode=b#top";
        // Only the query is form encoded; the %20 in the path stays. In the key, "&" and "="
        // become %26 and %3D. In the value, letters outside ASCII become their UTF-8 bytes, the
        // space becomes "+", "~" stays and "*" becomes %2A.
        QTest::newRow("form encoding") << "http://127.0.0.1:8080/a%20b/" << pairs({{"k&=", "ä ö/?~*"}}) << false << "K"
                                       << "http://127.0.0.1:8080/a%20b/?k%26%3D=%C3%A4+%C3%B6%2F%3F~%2A&app_key=K&bizCode=b";
    }
    void address()
    {
        QFETCH(QString, url);
        QFETCH(TextPairs, extra);
        QFETCH(bool, isSigned);
        QFETCH(QString, appKey);
        const ActivityArgs args({.bizCode = "b", .url = url, .needSignature = isSigned, .extra = extra});
        // The user id is passed in every row, so the unsigned rows also show that it is left out
        // when no signature is wanted.
        QTEST(buildActivityUrl(appKey, args, QStringLiteral("1001")), "expected");
    }

    void unreadableAddressThrows()
    {
        // In a full preparation this same kind of address gives the loadFailed state, so the
        // exception must be caught on that path.
        QVERIFY_THROWS_EXCEPTION(QelError, buildActivityUrl(QStringLiteral("K"), ActivityArgs({.bizCode = "b",
                                                                                         .url = "http://a b/"}),
                                                            QString()));
    }

    void signature_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("ts");
        QTest::addColumn<QString>("constant");
        QTest::newRow("build constant") << "1001" << "1700000000" << build::signKey();
        QTest::newRow("other user") << "1002" << "1700000000" << build::signKey();
        QTest::newRow("other second") << "1001" << "1700000001" << build::signKey();
        QTest::newRow("other constant") << "1001" << "1700000000" << "0000000000000000";
        // Text outside ASCII shows which bytes are hashed: the signature has to use UTF-8, as the
        // comparison text does.
        QTest::newRow("non-ASCII user") << "用户" << "1" << build::signKey();
    }
    void signature()
    {
        QFETCH(QString, uid);
        QFETCH(QString, ts);
        QFETCH(QString, constant);
        const QString sign = activitySignature(uid, ts, constant);
        // The form is fixed as 32 hexadecimal digits in lower case; upper case would fail even if
        // the value were right.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(sign).hasMatch());
        // The three parts are joined without separators, so for the first row the text is
        // "10011700000000" followed by the constant.
        QCOMPARE(sign, opensslMd5((uid + ts + constant).toUtf8()));
        // Static because the function runs once for each data row and the set must last from row
        // to row. Rows must therefore differ in their joined text.
        static QSet<QString> seen;
        QVERIFY2(!seen.contains(sign), "a changed input must change the signature");
        seen.insert(sign);
    }
};

// QProcess and the awaited storing both need the application object that this macro creates.
QTEST_MAIN(PrepareTest)
#include "tst_prepare.moc"
