/*
 * Checks two separate records named AppInfoEntity, the application's own and the one in the vpn
 * namespace: their user agents, printed forms, equality and hashes. It also covers the mapping
 * from release keys to Release values and the providers that build both records. The text tests
 * fill records by hand or through makeAppInfo(), so their expected strings are fixed, while the
 * provider test reads real platform values and compares the two records with each other. Both
 * environment providers throw until a container overrides them, so the overrides come before the
 * first read.
 */
#include "core/app_info/app_info_entity.h"
#include "vpn_core/core/app_info_entity.h"
#include "vpn_core/core/platform_values.h"

#include <QtTest>

using namespace qel;

namespace {

// Braces fill the fields by position: name, package name, version, build number, release, system,
// system version, environment. The application's record has another order, with the package name
// fourth, and since most fields are strings a swap would still compile.
vpn::AppInfoEntity engineInfo(const QString& version, const QString& os, Environment env, Release release)
{
    return {"QEL", "app.qel.desktop", version, "42", release, os, "12", env};
}

// A template because the two providers return holders of different value types. A load that ends
// in error fails the test with the holder's own error text. The return on failure leaves only this
// helper, not the calling test.
template <class H>
void waitForValue(H* holder)
{
    QTRY_VERIFY(!holder->state().isLoading());
    QVERIFY2(holder->state().hasValue(), qPrintable(holder->state().error().error));
}

}  // namespace

class AppInfoTest : public QObject {
    Q_OBJECT
private slots:
    void applicationUserAgentIsPrefixAndVersion_data()
    {
        QTest::addColumn<QString>("osVersion");
        QTest::newRow("number") << "12";
        // Spaces and brackets must come through unchanged: on Linux this row expects "LinuxVersion
        // 14.1 (Build 23B74)".
        QTest::newRow("version text") << "Version 14.1 (Build 23B74)";
    }
    void applicationUserAgentIsPrefixAndVersion()
    {
        QFETCH(QString, osVersion);
        AppInfoEntity info = makeAppInfo({"QEL", "x", "1.0.0", "1"}, Environment::prod);
        info.operatingSystemVersion = osVersion;
        // The expected prefix follows the machine running the test, so the "12" row gives
        // "MacOs12" or "Linux12". The application version 1.0.0 does not appear in the result.
        const QString prefix = platform::operatingSystem() == "macos" ? "MacOs" : "Linux";
        QCOMPARE(info.userAgent(), prefix + osVersion);
    }

    void engineUserAgent_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("os");
        QTest::addColumn<QString>("expected");
        // Here the system name comes from the record and not from the running platform, so both
        // rows hold on either system.
        QTest::newRow("macos") << "2.0.1" << "macos" << "CorvaneNext/2.0.1 (macos) like ClashMeta v2ray sing-box";
        QTest::newRow("linux") << "1.0.0" << "linux" << "CorvaneNext/1.0.0 (linux) like ClashMeta v2ray sing-box";
    }
    void engineUserAgent()
    {
        QFETCH(QString, version);
        QFETCH(QString, os);
        QFETCH(QString, expected);
        QCOMPARE(engineInfo(version, os, Environment::prod, Release::general).userAgent(), expected);
    }

    void engineReportHasThreeLines_data()
    {
        QTest::addColumn<Environment>("environment");
        QTest::addColumn<Release>("release");
        QTest::addColumn<QString>("expected");
        QTest::newRow("prod general") << Environment::prod << Release::general
                                      << "QEL v2.0.1 (42) [prod]\ngeneral release\nlinux [12]";
        // The release is printed by its enumerator name, "googlePlay", and not by the key
        // "google-play" that releaseForKey() accepts.
        QTest::newRow("dev store") << Environment::dev << Release::googlePlay
                                   << "QEL v2.0.1 (42) [dev]\ngooglePlay release\nlinux [12]";
    }
    void engineReportHasThreeLines()
    {
        QFETCH(Environment, environment);
        QFETCH(Release, release);
        QFETCH(QString, expected);
        QCOMPARE(engineInfo("2.0.1", "linux", environment, release).format(), expected);
    }

    // Unlike format(), toString() qualifies enum values with their type, as in "Release.general".
    // The empty adChannel of the second record leaves nothing between the colon and the closing
    // bracket.
    void printedForms()
    {
        QCOMPARE(engineInfo("2.0.1", "linux", Environment::prod, Release::general).toString(),
                 QStringLiteral("AppInfoEntity(name: QEL, packageName: app.qel.desktop, version: 2.0.1, buildNumber: 42, "
                                "release: Release.general, operatingSystem: linux, operatingSystemVersion: 12, "
                                "environment: Environment.prod)"));
        const AppInfoEntity app{"QEL", "2.0.1", "42", "app.qel.desktop", Release::googlePlay, "macos", "14.1",
                                Environment::dev, "main", ""};
        QCOMPARE(app.toString(),
                 QStringLiteral("AppInfoEntity(name: QEL, version: 2.0.1, buildNumber: 42, packageName: app.qel.desktop, "
                                "release: Release.googlePlay, operatingSystem: macos, operatingSystemVersion: 14.1, "
                                "environment: Environment.dev, channel: main, adChannel: )"));
    }

    void equalRecordsHashAlike()
    {
        const auto a = engineInfo("2.0.1", "linux", Environment::prod, Release::general);
        auto b = a;
        QCOMPARE(a, b);
        // Equal records must hash alike or QHash lookups would miss them. The reverse is not
        // checked for the changed record, since different values may share a hash.
        QCOMPARE(qHash(a), qHash(b));
        b.buildNumber = "43";
        QVERIFY(a != b);
        const AppInfoEntity app = makeAppInfo({"QEL", "x", "1.0.0", "1"}, Environment::prod);
        // Two separate calls with the same input must give equal records, so makeAppInfo() may not
        // mix in anything that varies between calls.
        QCOMPARE(app, makeAppInfo({"QEL", "x", "1.0.0", "1"}, Environment::prod));
        QCOMPARE(qHash(app), qHash(makeAppInfo({"QEL", "x", "1.0.0", "1"}, Environment::prod)));
        QVERIFY(app != makeAppInfo({"QEL", "x", "1.0.0", "1"}, Environment::dev));
    }

    void releaseKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Release>("release");
        QTest::newRow("general") << "general" << Release::general;
        QTest::newRow("store") << "google-play" << Release::googlePlay;
        // Only the exact key selects the store release. The enumerator's spelling and the empty
        // string both fall back to general, without an error.
        QTest::newRow("enum name is no key") << "googlePlay" << Release::general;
        QTest::newRow("empty") << "" << Release::general;
    }
    void releaseKeys()
    {
        QFETCH(QString, key);
        QFETCH(Release, release);
        QCOMPARE(releaseForKey(key), release);
    }

    // Neither environment provider has a usable default, so a container without overrides must
    // throw on reading them. The message is checked for the first one only, which is why it uses a
    // try block.
    void environmentMustBeOverridden()
    {
        ProviderContainer container;
        try {
            container.read(environmentProvider);
            QFAIL("no error");
        } catch (const QelError& e) {
            QCOMPARE(e.message(), QStringLiteral("override environmentProvider"));
        }
        QVERIFY_THROWS_EXCEPTION(QelError, container.read(vpn::environmentProvider));
    }

    void providersBuildThePlatformRecords()
    {
        ProviderContainer container;
        // The two environments differ on purpose: if a record took its environment from the other
        // provider, the prod and dev checks below would fail.
        container.overrideWith(environmentProvider, [](Ref&) { return new ValueHolder<Environment>(Environment::prod); });
        container.overrideWith(vpn::environmentProvider,
                                    [](Ref&) { return new ValueHolder<Environment>(Environment::dev); });
        auto* app = container.read(appInfoProvider);
        auto* engine = container.read(vpn::appInfoProvider);
        // Both loads have been started by the reads above, and value() is used only after each has
        // finished.
        waitForValue(app);
        waitForValue(engine);
        const AppInfoEntity& a = app->state().value();
        QCOMPARE(a.operatingSystem, platform::operatingSystem());
        QCOMPARE(a.packageName, QString::fromLatin1(kBundleIdentifier));
        QCOMPARE(a.channel, QStringLiteral("main"));
        QCOMPARE(a.adChannel, QString());
        QCOMPARE(a.release, Release::general);
        QCOMPARE(a.environment, Environment::prod);
        // The version depends on the build, so it is checked only for being present and, below,
        // for being the same in both records.
        QVERIFY(!a.version.isEmpty());
        const vpn::AppInfoEntity& e = engine->state().value();
        QCOMPARE(e.environment, Environment::dev);
        QCOMPARE(e.version, a.version);
        QCOMPARE(e.operatingSystemVersion, a.operatingSystemVersion);
    }
};

// The asynchronous loads need an event loop but no window system, which a QCoreApplication
// provides.
QTEST_GUILESS_MAIN(AppInfoTest)
#include "tst_app_info.moc"
