// The router: the login rule for every location, the arguments screens take
// from a location, the not-found page and the way home from it, the stack
// (push, pop with a result, go), and the start over when the login flag
// changes in the stored credentials, also for a router made before the
// stored credentials could be read.

#include "account/account_fixture.h"
#include "core/account/login_state.h"
#include "core/account/stored_credentials.h"
#include "core/router/app_router.h"

#include <QSignalSpy>
#include <QtTest>

using namespace qel;
using namespace qel::test;

class TstRouter : public QObject {
    Q_OBJECT

private slots:
    void loginRule_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("shownPath");
        QTest::addColumn<bool>("found");

        QTest::newRow("out: home leads to sign-in") << false << "/" << "/auth" << true;
        QTest::newRow("out: sign-in stays") << false << "/auth" << "/auth" << true;
        QTest::newRow("out: terms open") << false << "/terms" << "/terms" << true;
        QTest::newRow("out: privacy opens") << false << "/privacy" << "/privacy" << true;
        QTest::newRow("out: activity leads to sign-in") << false << "/activity?bizCode=x" << "/auth" << true;
        QTest::newRow("out: binding needs a user") << false << "/bind/auth" << "/auth" << true;
        QTest::newRow("out: unknown leads to sign-in") << false << "/nowhere" << "/auth" << true;
        QTest::newRow("in: sign-in leads home") << true << "/auth" << "/" << true;
        QTest::newRow("in: sign-in with a query too") << true << "/auth?from=x" << "/" << true;
        QTest::newRow("in: binding opens") << true << "/bind/auth" << "/bind/auth" << true;
        QTest::newRow("in: settings open") << true << "/settings" << "/settings" << true;
        QTest::newRow("in: unknown is not found") << true << "/nowhere" << "/nowhere" << false;
        QTest::newRow("in: a trailing slash is another path") << true << "/settings/" << "/settings/" << false;
        QTest::newRow("in: an outside address names no screen") << true << "https://example.test/" << "https://example.test/"
                                                                << false;
    }

    void loginRule()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, location);
        QFETCH(QString, shownPath);
        QFETCH(bool, found);
        AppRouter router([signedIn] { return signedIn; });
        router.push(location);
        QCOMPARE(router.path(), shownPath);
        QCOMPARE(router.current()->found(), found);
        QCOMPARE(router.current()->page(), found ? router.current()->page() : notFoundPage());
    }

    // An unreadable login flag redirects nothing.
    void unreadableLoginFlag()
    {
        AppRouter router([]() -> bool { throw QelError(QStringLiteral("no store")); });
        QCOMPARE(router.path(), QStringLiteral("/auth"));
        router.go(QStringLiteral("/settings"));
        QCOMPARE(router.path(), QStringLiteral("/settings"));
    }

    void startLocation()
    {
        AppRouter out([] { return false; });
        QCOMPARE(out.location(), QStringLiteral("/auth"));
        AppRouter in([] { return true; });
        QCOMPARE(in.location(), QStringLiteral("/"));
        QCOMPARE(in.current()->name(), QStringLiteral("home"));
        QCOMPARE(in.depth(), 1);
    }

    void membershipGroup_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QVariant>("group");
        QTest::newRow("a group") << "/vip?group=200" << QVariant(200);
        QTest::newRow("not a number") << "/vip?group=gold" << QVariant();
        QTest::newRow("none") << "/vip" << QVariant();
        QTest::newRow("other keys only") << "/vip?from=drawer" << QVariant();
    }

    void membershipGroup()
    {
        QFETCH(QString, location);
        QFETCH(QVariant, group);
        AppRouter router([] { return true; });
        router.push(location);
        QCOMPARE(router.current()->name(), QStringLiteral("vip"));
        QCOMPARE(router.current()->args().value(QStringLiteral("group")), group);
    }

    void membershipLocation()
    {
        QCOMPARE(vipLocation(), QStringLiteral("/vip"));
        QCOMPARE(vipLocation(200), QStringLiteral("/vip?group=200"));
        AppRouter router([] { return true; });
        QCOMPARE(router.vipLocation(QVariant(100)), QStringLiteral("/vip?group=100"));
        QCOMPARE(router.vipLocation(QVariant()), QStringLiteral("/vip"));
    }

    // A launch from the client hands its arguments along; a bare location
    // (a link, the web bridge) carries them in its query.
    void activityArguments()
    {
        AppRouter router([] { return true; });
        const QVariantMap launch{{QStringLiteral("bizCode"), QStringLiteral("invite")},
                                 {QStringLiteral("needLogin"), true}};
        router.push(QStringLiteral("/activity?bizCode=checkin&url=https%3A%2F%2Fa.test%2F"), launch);
        QCOMPARE(router.current()->args(), launch);
        QCOMPARE(router.current()->query().value(QStringLiteral("bizCode")), QVariant(QStringLiteral("checkin")));

        router.push(QStringLiteral("/activity?bizCode=checkin&url=https%3A%2F%2Fa.test%2F"));
        QCOMPARE(router.current()->args().value(QStringLiteral("bizCode")), QVariant(QStringLiteral("checkin")));
        QCOMPARE(router.current()->args().value(QStringLiteral("url")), QVariant(QStringLiteral("https://a.test/")));
    }

    // A signed-in user at an unknown place sees "not found"; its way home
    // replaces the stack.
    void notFoundLeadsHome()
    {
        AppRouter router([] { return true; });
        router.push(QStringLiteral("/settings"));
        router.push(QStringLiteral("/no/such/screen"));
        QVERIFY(!router.current()->found());
        QCOMPARE(router.current()->page(), notFoundPage());
        router.go(QStringLiteral("/"));
        QCOMPARE(router.depth(), 1);
        QCOMPARE(router.current()->name(), QStringLiteral("home"));
    }

    // Screens not built yet show the placeholder with their title; a page
    // whose module is in the resources is used as it is.
    void placeholders()
    {
        AppRouter router([] { return true; });
        router.push(QStringLiteral("/settings"));
        QVERIFY(router.current()->placeholder());
        QCOMPARE(router.current()->page(), placeholderPage());
        QCOMPARE(router.current()->titleKey(), QStringLiteral("settings.title"));
        const RouteDef present{QStringLiteral("x"), QStringLiteral("/x"), QString(), notFoundPage().toString()};
        QVERIFY(present.pageExists());
        QCOMPARE(routeTable().size(), 23);
        for (const RouteDef& r : routeTable())
            QCOMPARE(findRoute(r.path), &r);
    }

    void stack()
    {
        AppRouter router([] { return true; });
        QSignalSpy pushed(&router, &AppRouter::entryPushed);
        QSignalSpy popped(&router, &AppRouter::entryPopped);
        QSignalSpy reset(&router, &AppRouter::stackReset);
        QVERIFY(!router.canPop());
        QVERIFY(!router.pop());  // the only page stays

        router.push(QStringLiteral("/settings"));
        router.push(QStringLiteral("/about"));
        QCOMPARE(router.depth(), 3);
        QCOMPARE(pushed.size(), 2);
        QVERIFY(router.pop());
        QCOMPARE(router.path(), QStringLiteral("/settings"));
        QCOMPARE(popped.size(), 1);
        router.replace(QStringLiteral("/help"));
        QCOMPARE(router.depth(), 2);
        QCOMPARE(router.path(), QStringLiteral("/help"));
        router.go(QStringLiteral("/history"));
        QCOMPARE(router.depth(), 1);
        QCOMPARE(reset.size(), 1);
        router.back();  // nothing below: home
        QCOMPARE(router.path(), QStringLiteral("/"));
    }

    void pushAnswersWhatThePagePopsWith()
    {
        AppRouter router([] { return true; });
        std::optional<QVariant> answer;
        auto wait = [](AppRouter* r, std::optional<QVariant>* out) -> QCoro::Task<void> {
            *out = co_await r->pushForResult(QStringLiteral("/vip?group=100"));
        };
        wait(&router, &answer);
        QVERIFY(!answer);
        router.push(QStringLiteral("/orders"));
        router.pop(QStringLiteral("not this one"));
        QVERIFY(!answer);
        router.pop(true);
        QCOMPARE(answer, std::optional<QVariant>(true));

        // A page that leaves another way answers nothing.
        std::optional<QVariant> gone;
        wait(&router, &gone);
        router.go(QStringLiteral("/"));
        QVERIFY(gone);
        QVERIFY(!gone->isValid());
    }

    // The login flag comes from the stored credentials; every change starts
    // the stack over from the sign-in location, with the rule applied.
    void followsTheStoredLogin()
    {
        AccountWorld w;
        AppRouter* router = w.container->read(appRouterProvider);
        QCOMPARE(router->path(), QStringLiteral("/auth"));
        router->push(QStringLiteral("/terms"));

        w.signInAs(QStringLiteral("1001"));
        QTRY_COMPARE(router->path(), QStringLiteral("/"));
        QCOMPARE(router->depth(), 1);
        router->push(QStringLiteral("/settings"));

        QVERIFY(wait(storeOptionalText(*w.container, Preferences::accessToken, std::nullopt)));
        QTRY_COMPARE(router->path(), QStringLiteral("/auth"));
        QCOMPARE(router->depth(), 1);
    }

    // The next run over a stored session whose window asks for the router
    // before the preferences have loaded: it cannot read the flag then, and
    // once the store is there it leads home and follows the flag.
    void madeBeforeThePreferencesLoaded()
    {
        AccountWorld w;
        w.signInAs(QStringLiteral("1001"));
        ProviderContainer next;
        w.shareStore(next);

        AppRouter* router = next.read(appRouterProvider);
        QCOMPARE(router->path(), QStringLiteral("/auth"));
        QVERIFY(wait(awaitSharedPreferences(next)));
        QVERIFY(router->followLogin(next));
        QCOMPARE(router->path(), QStringLiteral("/"));

        QVERIFY(wait(storeOptionalText(next, Preferences::accessToken, std::nullopt)));
        QTRY_COMPARE(router->path(), QStringLiteral("/auth"));
    }
};

QTEST_MAIN(TstRouter)
#include "tst_router.moc"
