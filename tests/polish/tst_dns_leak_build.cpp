// The DNS leak test's addresses as the build settings give them: a release
// build asks the geolocation service over https and looks the echo's fresh
// name up for real; only a development build keeps plain http and the
// fixed echo address that points both at the local service.

#include "core/dns_leak_test/dns_leak_test_endpoints.h"
#include "core/dns_leak_test/dns_leak_test_repository.h"

#include <QtTest>

using namespace qel;
using Build = DnsLeakTestEndpoints::Build;

class TstDnsLeakBuild : public QObject {
    Q_OBJECT
private slots:
    void endpointsPerBuild_data()
    {
        QTest::addColumn<bool>("release");
        QTest::addColumn<QString>("geo");
        QTest::addColumn<QString>("echo");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("wantGeo");
        QTest::addColumn<QString>("wantEcho");
        QTest::addColumn<QString>("wantAddress");
        const QString geoHttp = QStringLiteral("http://geo.example.test");
        const QString geoHttps = QStringLiteral("https://geo.example.test");
        const QString echo = QStringLiteral("http://echo.example.test");
        const QString pin = QStringLiteral("127.0.0.1");
        QTest::newRow("release, http geo and a pin") << true << geoHttp << echo << pin << geoHttps << echo << "";
        QTest::newRow("release, https echo setting")
            << true << geoHttps << "https://echo.example.test:8080" << "" << geoHttps
            << "http://echo.example.test:8080" << "";
        QTest::newRow("release keeps a port") << true << "http://127.0.0.1:18080" << echo << pin
                                              << "https://127.0.0.1:18080" << echo << "";
        QTest::newRow("development as given") << false << geoHttp << echo << pin << geoHttp << echo << pin;
    }
    void endpointsPerBuild()
    {
        QFETCH(bool, release);
        const Build build = release ? Build::release : Build::development;
        QFETCH(QString, geo);
        QFETCH(QString, echo);
        QFETCH(QString, address);
        QFETCH(QString, wantGeo);
        QFETCH(QString, wantEcho);
        QFETCH(QString, wantAddress);
        const auto e = DnsLeakTestEndpoints::forBuild(build, QUrl(geo), QUrl(echo), address);
        QCOMPARE(e.geoService, QUrl(wantGeo));
        QCOMPARE(e.echoService, QUrl(wantEcho));
        QCOMPARE(e.echoAddress, wantAddress);
        // The echo name is fresh and under the echo host either way.
        const QUrl first = DnsLeakTestRepository::resolverUrl(e);
        QVERIFY(first.host().endsWith(u'.' + e.echoService.host()));
        QCOMPARE(first.scheme(), QStringLiteral("http"));
        QVERIFY(first != DnsLeakTestRepository::resolverUrl(e));
    }

    // This build follows its own kind and settings.
    void thisBuild()
    {
        const Build kind = QEL_RELEASE_SETTING ? Build::release : Build::development;
        QCOMPARE(DnsLeakTestEndpoints::currentBuild(), kind);
        const auto e = DnsLeakTestEndpoints::fromBuild();
        const auto want = DnsLeakTestEndpoints::forBuild(kind, QUrl(QStringLiteral(QEL_DNS_LEAK_GEO_SERVICE)),
                                                         QUrl(QStringLiteral(QEL_DNS_LEAK_ECHO_SERVICE)),
                                                         QStringLiteral(QEL_DNS_LEAK_ECHO_ADDRESS));
        QCOMPARE(e.geoService, want.geoService);
        QCOMPARE(e.echoService, want.echoService);
        QCOMPARE(e.echoAddress, want.echoAddress);
        if (kind == Build::release) {
            QCOMPARE(e.geoService.scheme(), QStringLiteral("https"));
            QVERIFY(e.echoAddress.isEmpty());
        }
    }
};

QTEST_MAIN(TstDnsLeakBuild)
#include "tst_dns_leak_build.moc"
