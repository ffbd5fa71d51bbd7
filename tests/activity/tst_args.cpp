// Activity arguments as a route carries them, the launchers that push the
// activity route, and the invite address on the service.

#include "core/api/build_settings.h"
#include "core/network/http_client_provider.h"
#include "engine/log_capture.h"
#include "feature/activity_webview/activity_launcher.h"
#include "notices/service_fixture.h"

#include <QtTest>

using namespace qel;

// Lets TextPairs be a column type for addColumn and QFETCH. The macro must stand outside any
// namespace and before the type's first use in a QVariant.
Q_DECLARE_METATYPE(qel::TextPairs)

namespace {

// A braced list cannot stand to the right of <<, so the rows build their pairs through this call.
// The order of the pairs is kept and counts in comparisons.
TextPairs pairs(std::initializer_list<QPair<QString, QString>> list) { return TextPairs(list); }

// One call of the push callback: the location as text, and the variant that carries the
// ActivityArgs object beside it.
struct Pushed {
    QString location;
    QVariant extra;
};

}  // namespace

class ArgsTest : public QObject {
    Q_OBJECT

private slots:
    // The expected lists fix the order of the pairs as well as their content. Both flags are
    // written even when false, as "0", while title and extra are left out when they are not set.
    void toQuery_data()
    {
        QTest::addColumn<QVariant>("args");
        QTest::addColumn<TextPairs>("query");
        QTest::newRow("minimal") << QVariant::fromValue(ActivityArgs({.bizCode = "float_ball", .url = "https://a.test/x"}))
                                 << pairs({{"bizCode", "float_ball"}, {"url", "https://a.test/x"}, {"needLogin", "0"},
                                           {"needSignature", "0"}});
        // The extra pairs become one compact JSON object in the order given, so "b" stays before
        // "a" and is not sorted.
        QTest::newRow("everything")
            << QVariant::fromValue(ActivityArgs({.bizCode = "invite",
                                                 .url = "https://a.test/x?y=1",
                                                 .title = QStringLiteral("Invite"),
                                                 .needLogin = true,
                                                 .needSignature = true,
                                                 .extra = {{"b", "2"}, {"a", "x y"}}}))
            << pairs({{"bizCode", "invite"}, {"url", "https://a.test/x?y=1"}, {"title", "Invite"}, {"needLogin", "1"},
                      {"needSignature", "1"}, {"extra", R"({"b":"2","a":"x y"})"}});
        // An empty title is still a title.
        QTest::newRow("empty title") << QVariant::fromValue(ActivityArgs({.bizCode = "c", .url = "u", .title = QString()}))
                                     << pairs({{"bizCode", "c"}, {"url", "u"}, {"title", ""}, {"needLogin", "0"},
                                               {"needSignature", "0"}});
    }
    void toQuery()
    {
        QFETCH(QVariant, args);
        QFETCH(TextPairs, query);
        // The arguments travel in a QVariant column and are taken out here, which gives the same
        // object back, as identity() checks.
        const ActivityArgs a = args.value<ActivityArgs>();
        QCOMPARE(a.toQuery(), query);
        // And back: the same fields.
        const ActivityArgs back = ActivityArgs::fromQuery(a.toQuery());
        QCOMPARE(back.bizCode(), a.bizCode());
        QCOMPARE(back.url(), a.url());
        QCOMPARE(back.title(), a.title());
        QCOMPARE(back.needLogin(), a.needLogin());
        QCOMPARE(back.needSignature(), a.needSignature());
        QCOMPARE(back.extra(), a.extra());
        // Through the location's form encoding as well.
        QVERIFY(a.location().startsWith(QStringLiteral("/activity?")));
        QCOMPARE(formDecode(a.location().section(u'?', 1)), query);
    }

    // needSignature has no column because it is false in each row. Only the text "1" sets a flag:
    // "true" and "yes" both read as false.
    void fromQuery_data()
    {
        QTest::addColumn<TextPairs>("query");
        QTest::addColumn<QString>("bizCode");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("hasTitle");
        QTest::addColumn<bool>("needLogin");
        QTest::addColumn<TextPairs>("extra");
        QTest::newRow("nothing") << TextPairs() << "" << "" << false << false << TextPairs();
        QTest::newRow("flags other than 1") << pairs({{"needLogin", "true"}, {"needSignature", "yes"}}) << "" << ""
                                            << false << false << TextPairs();
        // An extra that is not a JSON object, be it an array, broken JSON or empty text, gives an
        // empty list and leaves the other fields readable.
        QTest::newRow("extra array") << pairs({{"extra", "[1,2]"}}) << "" << "" << false << false << TextPairs();
        QTest::newRow("extra not json") << pairs({{"extra", "{nope"}}) << "" << "" << false << false << TextPairs();
        QTest::newRow("extra empty") << pairs({{"extra", ""}}) << "" << "" << false << false << TextPairs();
        // A string value is taken without its quotes; other values become their JSON text, so null
        // turns into "null" and the nested object into {"k":[1]}. The pairs keep the order of the
        // document.
        QTest::newRow("extra values as texts")
            << pairs({{"bizCode", "b"}, {"url", "https://x.test"}, {"title", "T"}, {"needLogin", "1"},
                      {"extra", R"({"n":1,"r":1.5,"t":true,"z":null,"s":"x","o":{"k":[1]}})"}})
            << "b" << "https://x.test" << true << true
            << pairs({{"n", "1"}, {"r", "1.5"}, {"t", "true"}, {"z", "null"}, {"s", "x"}, {"o", R"({"k":[1]})"}});
    }
    void fromQuery()
    {
        QFETCH(TextPairs, query);
        const ActivityArgs a = ActivityArgs::fromQuery(query);
        QTEST(a.bizCode(), "bizCode");
        QTEST(a.url(), "url");
        // Presence is tested apart from content, because an empty title and no title are different
        // cases.
        QTEST(a.title().has_value(), "hasTitle");
        QTEST(a.needLogin(), "needLogin");
        QVERIFY(!a.needSignature());
        QTEST(a.extra(), "extra");
    }

    // Equality is by object, not by fields: a and b are built from the same values and still
    // differ, while a copy equals its source. Code that needs to compare content must compare the
    // fields one by one, as toQuery() does.
    void identity()
    {
        const ActivityArgs a({.bizCode = "x", .url = "https://a.test"});
        const ActivityArgs b({.bizCode = "x", .url = "https://a.test"});
        const ActivityArgs copy = a;
        QVERIFY(!(a == b));
        QVERIFY(a == copy);
        // Two different objects must be ordered one way or the other, but which comes first is
        // left open.
        QVERIFY(a < b || b < a);
        // Through a QVariant (the route's extra) it stays the same object.
        QVERIFY(QVariant::fromValue(a).value<ActivityArgs>() == a);
    }

    void formEncoding()
    {
        // A blank becomes '+', so a real plus has to be escaped as %2B. '~' stays as it is, '*' is
        // escaped, and é is escaped as its two UTF-8 bytes.
        QCOMPARE(formEncode(QStringLiteral("a b&c=d/é~*+")), QStringLiteral("a+b%26c%3Dd%2F%C3%A9~%2A%2B"));
        // Splitting comes before unescaping, so %26%3D ends up as "&=" inside a value and does not
        // start a new pair. A part without '=' gives an empty value, and "=v" gives an empty key.
        QCOMPARE(formDecode(QStringLiteral("a+b=%26%3D&x&=v&k=1%2B1")),
                 pairs({{"a b", "&="}, {"x", ""}, {"", "v"}, {"k", "1+1"}}));
    }

    // The same arguments go out twice, as text in the location and as an object in extra, and both
    // are checked.
    void launcherPushesLocationAndObject()
    {
        QList<Pushed> pushed;
        const ActivityLauncher::Push push = [&](const QString& l, const QVariant& e) { pushed.append({l, e}); };
        ActivityLauncher::open(push, QStringLiteral("float_ball"), QStringLiteral("https://a.test/p?q=1&r=2#f"));
        QCOMPARE(pushed.size(), 1);
        // The '?', '&' and '#' of the activity's own address are escaped; left bare, its r=2 would
        // become a parameter of the route and the rest would be cut off as a fragment.
        QCOMPARE(pushed[0].location, QStringLiteral("/activity?bizCode=float_ball&url=https%3A%2F%2Fa.test%2Fp%3Fq%3D1%26r%3D2%23f"
                                                    "&needLogin=0&needSignature=0"));
        const ActivityArgs a = pushed[0].extra.value<ActivityArgs>();
        // value() returns a default-built ActivityArgs when the variant holds some other type, so
        // this is checked before the fields are.
        QVERIFY(!a.isNull());
        QCOMPARE(a.bizCode(), QStringLiteral("float_ball"));
        QVERIFY(!a.title() && !a.needLogin() && !a.needSignature() && a.extra().isEmpty());
    }

    void inviteAddress_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "https://api.test" << "https://api.test/api/redirect/activity/invite?app_key=K&lang=zh";
        QTest::newRow("one slash") << "https://api.test/" << "https://api.test/api/redirect/activity/invite?app_key=K&lang=zh";
        QTest::newRow("two slashes") << "https://api.test//" << "https://api.test//api/redirect/activity/invite?app_key=K&lang=zh";
        QTest::newRow("port and path") << "http://127.0.0.1:18080/v1" << "http://127.0.0.1:18080/v1/api/redirect/activity/invite?app_key=K&lang=zh";
    }
    void inviteAddress()
    {
        QFETCH(QString, base);
        QTEST(buildInviteRedirectUrl(QStringLiteral("K"), base, QStringLiteral("zh")), "expected");
    }

    void openInvite()
    {
        // Installed before the fixture and the launcher run, so that lines logged by either are
        // captured.
        auto capture = LogCapture::install();
        test::ServiceFixture fx;
        QList<Pushed> pushed;
        const ActivityLauncher::Push push = [&](const QString& l, const QVariant& e) { pushed.append({l, e}); };
        ActivityLauncherInvite::openInvite(fx.container, push);
        QCOMPARE(pushed.size(), 1);
        const ActivityArgs a = pushed[0].extra.value<ActivityArgs>();
        QCOMPARE(a.bizCode(), QStringLiteral("invite"));
        QVERIFY(a.needLogin());
        QVERIFY(!a.needSignature());
        QVERIFY(a.title() && !a.title()->isEmpty());
        // The address is parsed and checked in parts, since its language value is only required to
        // be non-empty.
        const QUrl url(a.url());
        QCOMPARE(url.path(), QStringLiteral("/api/redirect/activity/invite"));
        QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("app_key")), build::appKey());
        QVERIFY(!QUrlQuery(url).queryItemValue(QStringLiteral("lang")).isEmpty());
        // The log names the address, never the key.
        const QString line = capture->lines().filter(QStringLiteral("ActivityLauncherInvite openInvite url=")).value(0);
        // The whole line is compared, so it must end at the path, with no query behind it. If
        // nothing was logged, value(0) yields an empty string and the comparison fails without an
        // out-of-range access.
        QCOMPARE(line, QStringLiteral("app: ActivityLauncherInvite openInvite url=") + fx.service.baseUrl() +
                           QStringLiteral("/api/redirect/activity/invite"));
        // Goes over all captured lines, not just the launcher's, because the key could also be
        // logged by something the call uses.
        for (const QString& l : capture->lines())
            QVERIFY2(!l.contains(build::appKey()), qPrintable(l));
        LogCapture::uninstall();

        // No service address chosen yet: nothing opens.
        fx.container.overrideWith(httpClientProvider, [](Ref&) {
            return new ApiHttpClientHolder(std::make_shared<ApiHttpClient>(ApiClientInputs{}, nullptr));
        });
        // The client was already built for the first call; dropping it makes the next read go
        // through the override, which supplies a client with empty inputs.
        fx.container.invalidate(httpClientProvider);
        ActivityLauncherInvite::openInvite(fx.container, push);
        // Still the one push from the first call, so the second added nothing.
        QCOMPARE(pushed.size(), 1);
    }
};

QTEST_MAIN(ArgsTest)
#include "tst_args.moc"
