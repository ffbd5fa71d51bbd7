// Every page a guest reaches from home, in the real client program: each
// entry of the drawer (as its model lists them, so a later entry is covered
// too), the drawer's account row and membership card, and the header's
// settings button opens its page the way a user does and the page's own
// back control brings the user home again; so does Escape on every page
// that takes the router's back keys. The DNS leak test page is left by all
// four ways a user goes back. No page of the route table declares a signal
// for leaving or finishing that nothing in the shipped client listens to.
// The keyboard's focus ring stands out on every kind of control a user
// tabs to.

#include "core/router/route_table.h"
#include "paths_client.h"

#include <QImage>
#include <QTemporaryDir>

#include <cmath>

using namespace qel;
using namespace qel::test;

namespace {

// The contrast ratio of two colours (1 to 21) from their relative luminance.
double contrast(const QColor& a, const QColor& b)
{
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

}  // namespace

class TestRoundTrip : public QObject {
    Q_OBJECT

    PathsClient m_paths;
    ClientProcess& client() { return m_paths.client; }

    // The ways to pages from home: the header's settings button, then the
    // drawer's rows and entries (named "drawer_" + the entry's id).
    QStringList waysFromHome()
    {
        QStringList ways{QStringLiteral("settingsButton"), QStringLiteral("drawerAccount"), QStringLiteral("drawerUpgrade")};
        if (!m_paths.openDrawer())
            return {};
        const QJsonArray entries =
            QJsonArray::fromVariantList(client().get(QStringLiteral("drawerContent"), QStringLiteral("entries")).toList());
        for (const QJsonValue& e : entries)
            ways << QStringLiteral("drawer_") + e.toObject().value(QStringLiteral("id")).toString();
        // Home's own entry closes the drawer.
        if (!m_paths.tap(QStringLiteral("drawer_home")) ||
            !client().waitUntil([&] { return !client().get(QStringLiteral("homePage"), QStringLiteral("drawerOpen")).toBool(); },
                                10'000))
            return {};
        return ways;
    }
    // Takes the way from home; the path it led to ("" when none).
    QString open(const QString& way)
    {
        if (!m_paths.reaches(QStringLiteral("/")))
            return {};
        if (way.startsWith(QStringLiteral("drawer")) && !m_paths.openDrawer())
            return {};
        if (!m_paths.tap(way))
            return {};
        if (!client().waitUntil([&] { return client().routePath() != u"/"; }, 20'000) || !m_paths.settled())
            return {};
        return client().routePath();
    }
    QString routeName(const QString& path)
    {
        const RouteDef* r = findRoute(path);
        return r ? r->name : QString();
    }

private slots:
    void initTestCase()
    {
        if (portListening(kPathsServicePort))
            QSKIP("something already listens on 127.0.0.1:18080");
        // No start notice covering home.
        m_paths.service.world().data()["notices"] = service::Json::array();
        QVERIFY(m_paths.start());
    }

    void cleanupTestCase() { client().stop(); }

    // Tab brings the keyboard to the violet header's buttons, the main
    // buttons and the auto-select card: the ring then shown stands out from
    // what was there before, in its white band right at the control's edge
    // or in its accent band outside it (at least the 3:1 contrast asked of
    // a control's outline), whatever the control sits on.
    void focusRingStandsOut_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("item");
        QTest::newRow("header menu button") << "/" << "menuButton";
        QTest::newRow("header settings button") << "/" << "settingsButton";
        QTest::newRow("connect button") << "/" << "connectButton";
        QTest::newRow("orders page's main button") << "/orders" << "viewPlansButton";
        QTest::newRow("auto-select card") << "/servers" << "autoRow";
    }
    void focusRingStandsOut()
    {
        QFETCH(QString, path);
        QFETCH(QString, item);
        QVERIFY(m_paths.navigate(QStringLiteral("go"), QStringLiteral("/")));
        QVERIFY(m_paths.reaches(QStringLiteral("/")));
        if (path != u"/") {
            QVERIFY(m_paths.navigate(QStringLiteral("push"), path));
            QVERIFY(m_paths.reaches(path));
        }
        QVERIFY2(client().waitFor(item), m_paths.log());
        QVERIFY(!client().get(item, QStringLiteral("activeFocus")).toBool());
        QTemporaryDir dir;
        const QString before = dir.filePath(QStringLiteral("before.png"));
        QVERIFY(client().grab(before));

        QVERIFY(client().waitUntil(
            [&] {
                if (client().get(item, QStringLiteral("activeFocus")).toBool())
                    return true;
                client().key(QStringLiteral("Tab"));
                return false;
            },
            20'000));
        // Only the focused control's ring shows.
        const QJsonArray r = client().send({{QStringLiteral("find"), QStringLiteral("focusRingOuter")}}).value(QStringLiteral("rect")).toArray();
        QCOMPARE(r.size(), 4);
        const QString after = dir.filePath(QStringLiteral("after.png"));
        QVERIFY(client().grab(after));
        const QImage was(before);
        const QImage is(after);
        // The middle of the accent band (2 px wide at the ring's outside)
        // and of the white one inside it, on the ring's left side.
        const int y = int(r[1].toDouble() + r[3].toDouble() / 2);
        double best = 0;
        QString seen;
        for (int x : {int(r[0].toDouble()) + 1, int(r[0].toDouble()) + 3}) {
            const QColor ring = is.pixelColor(x, y);
            const QColor under = was.pixelColor(x, y);
            best = qMax(best, contrast(ring, under));
            seen += QStringLiteral(" %1 over %2").arg(ring.name(), under.name());
        }
        QVERIFY2(best >= 3.0, qPrintable(QStringLiteral("contrast %1:%2").arg(best).arg(seen)));
        QVERIFY(m_paths.navigate(QStringLiteral("go"), QStringLiteral("/")));
        QVERIFY(m_paths.reaches(QStringLiteral("/")));
    }

    void everyPageFromHomeLeadsBackHome()
    {
        const QStringList ways = waysFromHome();
        QVERIFY2(ways.size() > 5, m_paths.log());
        QStringList reached;
        for (const QString& way : ways) {
            if (way == u"drawer_home") {
                // Home's own entry only closes the drawer.
                QVERIFY(m_paths.openDrawer());
                QVERIFY(m_paths.tap(way));
                QVERIFY(client().waitUntil(
                    [&] { return !client().get(QStringLiteral("homePage"), QStringLiteral("drawerOpen")).toBool(); }, 10'000));
                QCOMPARE(client().routePath(), QStringLiteral("/"));
                continue;
            }
            const QString path = open(way);
            QVERIFY2(!path.isEmpty(), qPrintable(way + QStringLiteral(" opened no page; ") + m_paths.log()));
            const QString name = routeName(path);
            QVERIFY2(!name.isEmpty(), qPrintable(path));
            reached << path;
            QVERIFY2(m_paths.unconnectedLeavingSignals(name).isEmpty(),
                     qPrintable(path + u' ' + m_paths.unconnectedLeavingSignals(name).join(u", ")));
            const bool takesKeys = m_paths.declaredSignals(name).contains(QStringLiteral("backRequested"));

            QVERIFY2(m_paths.tap(QStringLiteral("headerBack")), qPrintable(path));
            QVERIFY2(m_paths.reaches(QStringLiteral("/")), qPrintable(path + QStringLiteral(": back did not lead home")));

            if (!takesKeys)
                continue;
            QCOMPARE(open(way), path);
            QVERIFY(client().key(QStringLiteral("Escape")));
            QVERIFY2(m_paths.reaches(QStringLiteral("/")), qPrintable(path + QStringLiteral(": Escape did not lead home")));
        }
        // The drawer's pages and the settings page at least.
        for (const char* path : {"/settings", "/profile", "/vip", "/history", "/dns-leak-test", "/about", "/help"})
            QVERIFY2(reached.contains(QString::fromLatin1(path)), qPrintable(reached.join(u' ')));
    }

    void dnsLeakTestPageIsLeftEveryWay_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("back control") << "headerBack";
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("Alt+Left") << "Alt+Left";
        QTest::newRow("mouse back button") << "mouseBack";
    }
    void dnsLeakTestPageIsLeftEveryWay()
    {
        QFETCH(QString, how);
        QCOMPARE(open(QStringLiteral("drawer_dnsLeakTest")), QStringLiteral("/dns-leak-test"));
        if (how == u"headerBack")
            QVERIFY(m_paths.tap(how));
        else if (how == u"mouseBack")
            QVERIFY(client().send({{QStringLiteral("mouseBack"), true}}).value(QStringLiteral("ok")).toBool());
        else
            QVERIFY(client().key(how));
        QVERIFY2(m_paths.reaches(QStringLiteral("/")), m_paths.log());
    }

    // Every page of the route table, shown by the router as the client
    // shows it: whatever it declares for leaving or finishing is heard.
    void noLeavingSignalGoesUnheard_data()
    {
        QTest::addColumn<QString>("path");
        for (const RouteDef& r : routeTable())
            if (r.path != RoutePaths::home && r.path != RoutePaths::auth)
                QTest::newRow(qPrintable(r.name)) << r.path;
    }
    void noLeavingSignalGoesUnheard()
    {
        QFETCH(QString, path);
        const QString name = routeName(path);
        QVERIFY(m_paths.navigate(QStringLiteral("push"), path));
        QVERIFY2(client().waitFor(QStringLiteral("route_") + name) && m_paths.settled(), m_paths.log());
        const QStringList unheard = m_paths.unconnectedLeavingSignals(name);
        QVERIFY2(unheard.isEmpty(), qPrintable(unheard.join(u", ")));
        QVERIFY(m_paths.navigate(QStringLiteral("go"), QStringLiteral("/")));
        QVERIFY(m_paths.reaches(QStringLiteral("/")));
    }

    // German and Japanese: the drawer's About label stands whole, clear of
    // the version and the check's answer beside it.
    void drawerAboutLabelClearOfTheVersion_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("about");
        QTest::newRow("de") << "de" << QStringLiteral("Über die App");
        QTest::newRow("ja") << "ja" << QStringLiteral("アプリについて");
    }
    void drawerAboutLabelClearOfTheVersion()
    {
        QFETCH(QString, language);
        QFETCH(QString, about);
        QVERIFY(m_paths.navigate(QStringLiteral("push"), QStringLiteral("/settings")));
        QVERIFY(m_paths.reaches(QStringLiteral("/settings")));
        QVERIFY(m_paths.tap(QStringLiteral("languageRow")));
        QVERIFY(client().waitUntil([&] { return client().click(QStringLiteral("choice_") + language); }, 10'000));
        QVERIFY(client().waitUntil([&] { return !client().visible(QStringLiteral("choiceSheet")); }, 10'000));
        QVERIFY(m_paths.navigate(QStringLiteral("go"), QStringLiteral("/")));
        QVERIFY(m_paths.reaches(QStringLiteral("/")));
        QVERIFY(m_paths.openDrawer());

        auto rect = [&](const QString& item) {
            const QJsonArray r = client().send({{QStringLiteral("find"), item}}).value(QStringLiteral("rect")).toArray();
            return r.size() == 4 ? QRectF(r[0].toDouble(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble()) : QRectF();
        };
        // The start-up's check has answered: the version row says so.
        QVERIFY(client().waitUntil([&] { const QString v = client().get(QStringLiteral("drawerVersion"), QStringLiteral("text")).toString();
            return v.contains(u'(') || v.contains(u'\uff08'); }, 20'000));
        QCOMPARE(client().get(QStringLiteral("drawerLabel_about"), QStringLiteral("text")).toString(), about);
        QVERIFY(!client().get(QStringLiteral("drawerLabel_about"), QStringLiteral("truncated")).toBool());
        const QRectF label = rect(QStringLiteral("drawerLabel_about"));
        const QRectF version = rect(QStringLiteral("drawerVersion"));
        QVERIFY(!label.isEmpty() && !version.isEmpty());
        // Beside the label, or on lines of its own below it when too long.
        QVERIFY2(label.right() <= version.left() || label.bottom() <= version.top(),
                 qPrintable(QStringLiteral("label at (%1, %2)-(%3, %4), version at (%5, %6)")
                                .arg(label.left()).arg(label.top()).arg(label.right()).arg(label.bottom())
                                .arg(version.left()).arg(version.top())));
        client().key(QStringLiteral("Escape"));
        QVERIFY(client().waitUntil(
            [&] { return !client().get(QStringLiteral("homePage"), QStringLiteral("drawerOpen")).toBool(); }, 10'000));
    }
};

QTEST_MAIN(TestRoundTrip)
#include "tst_round_trip.moc"
