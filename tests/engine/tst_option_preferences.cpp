// Option preferences over a real preferences file in a temporary folder, the
// builder's record against checked-in golden texts, and the repository.

#include "support/memory_secure_store.h"
#include "engine/log_capture.h"
#include "foundation/preferences/preferences_provider.h"
#include "foundation/preferences/secure_store.h"
#include "vpn_core/features/config_option/config_option_repository.h"
#include "vpn_core/features/config_option/config_options.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

using namespace qel;

namespace {

using MemorySecureStore = qel::test::MemorySecureStore;


// One preferences file and one container per test.
struct Fixture {
    // Declared first so that it is destroyed last: the folder stays until the store and the
    // container are gone.
    QTemporaryDir dir;
    ProviderContainer container;
    PreferencesStorePtr store;

    Fixture()
    {
        // The override has to be in place before anything reads the preferences, which the last
        // line of this constructor does. The callback captures this, so a Fixture must stay where
        // it was built.
        container.overrideWithValue<ValueHolder<PreferencesConfig>>(preferencesConfigProvider, [this] {
            PreferencesConfig config;
            config.filePath = dir.filePath(QStringLiteral("preferences.json"));
            // A new in-memory store for each fixture, so credentials do not carry over from one
            // test to the next.
            config.secureStore = std::make_shared<MemorySecureStore>();
            return new ValueHolder<PreferencesConfig>(config);
        });
        // Waits until the preferences are loaded. The repository provider throws when read without
        // that, as repositoryNeedsLoadedPreferences shows.
        store = QCoro::waitFor(awaitSharedPreferences(container));
    }
    // Asks the repository for the whole record at each call, so writes made since the last call
    // are included.
    SingboxConfigOption record()
    {
        auto* repo = container.read(configOptionRepositoryProvider);
        auto result = QCoro::waitFor(repo->getFullSingboxConfigOption());
        // Aborts the run because QVERIFY cannot be used here: on failure it does a plain return,
        // which a function with a result does not allow.
        if (!result)
            qFatal("option record failed: %s", qPrintable(result.error().toString()));
        return *result;
    }
    template <class D, class T>
    void write(const D& preference, T value)
    {
        // Blocks until the write is finished, so a record() right after it sees the value. A
        // refused write is not reported here; tests notice it by reading the record.
        QCoro::waitFor(container.read(preference)->update(std::move(value)));
    }
};

// The golden text, with the build's default connectivity-check address in
// place of its marker (the address is a build setting).
QByteArray golden(const char* name)
{
    QFile f(QStringLiteral(QEL_ENGINE_GOLDEN_DIR "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing golden file %s", name);
    // Trimming removes the line end at the end of the file, which the compact JSON of the record
    // does not have. The comparison is then byte for byte.
    return f.readAll().trimmed().replace("@CONNECTIVITY_CHECK_URL@", QEL_CONNECTIVITY_CHECK_URL);
}

Json field(const SingboxConfigOption& o, const QString& pointer)
{
    // The pointer walks into nested objects: "/mux/max-streams" reads max-streams inside mux. A
    // path that does not exist throws and so cannot pass for null.
    return o.toJson().at(Json::json_pointer(pointer.toStdString()));
}

}  // namespace

// Checks the way from a stored preference to the option record. Each test builds its own Fixture,
// puts values in either through the preferences, which validate on writing, or straight into the
// store, which lets bad values reach the reading side, and then looks at the record the repository
// returns. The golden tests compare the record as a whole, the tables one field at a time. The
// credentials test also follows the values into the log and the file.
class OptionPreferencesTest : public QObject {
    Q_OBJECT
private slots:
    void defaultsMatchGolden()
    {
        Fixture f;
        QCOMPARE(f.record().toCompactJson(), golden("options_defaults.json"));
    }

    void changedRecordMatchesGolden()
    {
        Fixture f;
        f.write(ConfigOptions::region, Region::cn);
        f.write(ConfigOptions::mixedPort, qint64(13334));
        f.write(ConfigOptions::localDnsPort, qint64(17450));
        f.write(ConfigOptions::remoteDnsDomainStrategy, DomainStrategy::preferIpv4);
        f.write(ConfigOptions::ipv6Mode, IPv6Mode::only);
        f.write(ConfigOptions::serviceMode, ServiceMode::tun);
        f.write(ConfigOptions::bypassLan, true);
        // This is 90.5 seconds. The record's JSON gives the interval in whole seconds, so the half
        // second is lost.
        f.write(ConfigOptions::urlTestInterval, std::chrono::milliseconds(90'500));
        // Fields left alone keep their defaults: this rule has no network restriction, and the
        // next one keeps the proxy outbound. Their order in the list is part of the record.
        SingboxRule bypass;
        bypass.domains = QStringLiteral("api.example.com,cdn.example.com");
        bypass.outbound = RuleOutbound::bypass;
        SingboxRule udp;
        udp.network = RuleNetwork::udp;
        udp.port = QStringLiteral("53");
        f.write(ConfigOptions::singboxRules, QList<SingboxRule>{bypass, udp});
        // A range without either bound is a legal value for the noise; the fragment size in the
        // table below does not accept it.
        f.write(ConfigOptions::warpNoise, OptionalRange{});
        // Only the lower bound is set, which is different from the range 5 to 5.
        f.write(ConfigOptions::tlsFragmentSleep, OptionalRange{5, std::nullopt});
        f.write(ConfigOptions::enableWarp, true);
        f.write(ConfigOptions::warpPort, qint64(2408));
        f.write(ConfigOptions::warpAccountId, QStringLiteral("acc-1"));
        f.write(ConfigOptions::warp2LicenseKey, QStringLiteral("lic-2"));
        f.write(ConfigOptions::muxProtocol, MuxProtocol::yamux);
        QCOMPARE(f.record().toCompactJson(), golden("options_changed.json"));
    }

    // A stored value that cannot be read or fails its validation reads as the default.
    void storedValues_data()
    {
        QTest::addColumn<QString>("key");
        // A QVariant, so that a row can store a number or a text. Numbers are written as qint64
        // because storedValues tells the two apart by that type.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("pointer");
        QTest::addColumn<QString>("expected");  // JSON of the field in the record

        // Ports run from 1 to 65535. This row and the next store the nearest values outside, 0 and
        // 65536, and each gets the default of its own port.
        QTest::newRow("port 0") << "mixed-port" << QVariant(qint64(0)) << "/mixed-port" << "12334";
        QTest::newRow("port 65536") << "tproxy-port" << QVariant(qint64(65536)) << "/tproxy-port" << "12335";
        // Text is not converted: "17450" would be a good port as a number, yet the default 16450
        // is read.
        QTest::newRow("port as text") << "local-dns-port" << QVariant("17450") << "/local-dns-port" << "16450";
        QTest::newRow("valid port") << "clash-api-port" << QVariant(qint64(9090)) << "/clash-api-port" << "9090";
        QTest::newRow("zero streams") << "mux-max-streams" << QVariant(qint64(0)) << "/mux/max-streams" << "8";
        QTest::newRow("blank DNS") << "remote-dns-address" << QVariant("  ") << "/remote-dns-address"
                                   << R"("udp://1.1.1.1")";
        // The default address is a build setting, so the expected JSON is made from it. Dumping it
        // through Json adds the quotes and any escapes.
        QTest::newRow("test address not a URL") << "connection-test-url" << QVariant("nowhere")
                                                << "/connection-test-url"
                                                << QString::fromStdString(Json(ConfigOptions::defaultConnectionTestUrl().toStdString()).dump());
        // An empty text is refused for this range but accepted for the noise range further down,
        // so the rule belongs to each preference and not to the range type.
        QTest::newRow("empty fragment range") << "tls-fragment-size" << QVariant("") << "/tls-tricks/fragment-size"
                                              << R"("10-30")";
        QTest::newRow("three-part range") << "tls-padding-size" << QVariant("1-2-3") << "/tls-tricks/padding-size"
                                          << R"("1-1500")";
        QTest::newRow("empty noise range allowed") << "warp-noise" << QVariant("") << "/warp2/noise" << R"("")";
        // One stored mode is spread over several flags of the record, so these three rows each
        // look at the flag named by their pointer.
        QTest::newRow("service mode vpn") << "service-mode" << QVariant("vpn") << "/enable-tun" << "true";
        QTest::newRow("service mode proxy") << "service-mode" << QVariant("proxy") << "/set-system-proxy" << "false";
        QTest::newRow("service mode vpn-service") << "service-mode" << QVariant("vpn-service") << "/set-system-proxy"
                                                  << "true";
        // The stored text is the mode's key, not its name in the code: "prefer_ipv6" is found,
        // while "prefer" in the next row falls back to ipv4_only.
        QTest::newRow("ipv6 by key") << "ipv6-mode" << QVariant("prefer_ipv6") << "/ipv6-mode" << R"("prefer_ipv6")";
        QTest::newRow("ipv6 by name is not a key") << "ipv6-mode" << QVariant("prefer") << "/ipv6-mode"
                                                   << R"("ipv4_only")";
        QTest::newRow("log level by exact name") << "log-level" << QVariant("DEBUG") << "/log-level" << R"("warn")";
        QTest::newRow("region by name") << "region" << QVariant("ru") << "/region" << R"("ru")";
        QTest::newRow("interval in seconds") << "url-test-interval" << QVariant(qint64(90)) << "/url-test-interval"
                                             << "90";
        // The default is not an empty list but a single rule with all fields at their defaults.
        QTest::newRow("rules not JSON") << "sing-box-rules" << QVariant("[{") << "/rules"
                                        << R"([{"rule-set-url":null,"domains":null,"ip":null,"port":null,"protocol":null,"network":"","outbound":"proxy"}])";
        // One bad element discards the whole list. "TCP" in capitals is not a network, so the
        // first rule is lost too, and index 0 is the default rule with ip null instead of 1.2.3.4.
        QTest::newRow("rules with a bad element") << "sing-box-rules" << QVariant(R"([{"ip":"1.2.3.4"},{"network":"TCP"}])")
                                                  << "/rules/0/ip" << "null";
    }
    void storedValues()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, pointer);
        QFETCH(QString, expected);
        Fixture f;
        // Only a qint64 becomes a stored integer; anything else is stored as text, which is how
        // "17450" ends up as a text.
        const PreferenceValue value = stored.typeId() == QMetaType::LongLong ? PreferenceValue(stored.toLongLong())
                                                                             : PreferenceValue(stored.toString());
        // Writes to the store directly, because an update through the preference would refuse most
        // of these values before they were stored.
        QVERIFY(QCoro::waitFor(f.store->set(key, value)));
        // Compares dumped JSON, so an expected text carries its quotes and a number does not.
        QCOMPARE(QString::fromStdString(field(f.record(), pointer).dump()), expected);
    }

    void portWrites_data()
    {
        QTest::addColumn<qint64>("port");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("0 refused") << qint64(0) << qint64(12334);
        QTest::newRow("65536 refused") << qint64(65536) << qint64(12334);
        QTest::newRow("-1 refused") << qint64(-1) << qint64(12334);
        QTest::newRow("13334 accepted") << qint64(13334) << qint64(13334);
        QTest::newRow("65535 accepted") << qint64(65535) << qint64(65535);
    }
    void portWrites()
    {
        QFETCH(qint64, port);
        QFETCH(qint64, expected);
        Fixture f;
        f.write(ConfigOptions::mixedPort, port);
        QCOMPARE(f.record().mixedPort, expected);
        // What was stored survives a fresh read of the file.
        QCOMPARE(f.store->getInt(QStringLiteral("mixed-port")).value_or(12334), expected);
    }

    void refusedWritesKeepTheStoredValue()
    {
        Fixture f;
        f.write(ConfigOptions::muxMaxStreams, qint64(4));
        // The refused 0 leaves the 4 written before it. The default is 8, so a reset to the
        // default would be noticed.
        f.write(ConfigOptions::muxMaxStreams, qint64(0));
        f.write(ConfigOptions::directDnsAddress, QStringLiteral(" "));
        // A well-formed address, yet this one on the local host is refused, and the record keeps
        // the default.
        f.write(ConfigOptions::connectionTestUrl, QStringLiteral("http://127.0.0.1/generate_204"));
        const auto o = f.record();
        QCOMPARE(o.mux.maxStreams, qint64(4));
        QCOMPARE(o.directDnsAddress, QStringLiteral("1.1.1.1"));
        QCOMPARE(o.connectionTestUrl, ConfigOptions::defaultConnectionTestUrl());
    }

    void sharedAndSeparateWarpFields()
    {
        Fixture f;
        // One preference feeds both WARP sections, so a single write changes the two clean IPs.
        // The licence keys are separate preferences: setting the second leaves the first empty.
        f.write(ConfigOptions::warpCleanIp, QStringLiteral("162.159.192.1"));
        auto o = f.record();
        QCOMPARE(o.warp.cleanIp, QStringLiteral("162.159.192.1"));
        QCOMPARE(o.warp2.cleanIp, QStringLiteral("162.159.192.1"));
        f.write(ConfigOptions::warp2LicenseKey, QStringLiteral("only-second"));
        o = f.record();
        QCOMPARE(o.warp2.licenseKey, QStringLiteral("only-second"));
        QCOMPARE(o.warp.licenseKey, QString());
        QCOMPARE(o.warp.enable, o.warp2.enable);
    }

    void credentialsStayOutOfLogsAndTheFile()
    {
        // Installed before the fixture exists, so lines logged while the preferences load are
        // captured as well.
        auto printer = LogCapture::install();
        {
            // The block ends the fixture before the capture is removed, so anything logged during
            // its destruction is checked too.
            Fixture f;
            f.write(ConfigOptions::warpWireguardConfig, QStringLiteral("wg-secret-A"));
            f.write(ConfigOptions::warpLicenseKey, QStringLiteral("lic-secret-B"));
            f.write(ConfigOptions::warp2AccessToken, QStringLiteral("tok-secret-C"));
            f.write(ConfigOptions::warpAccountId, QStringLiteral("plain-account"));
            const auto o = f.record();
            // The record itself holds the real key; only its log form is masked.
            QCOMPARE(o.warp.licenseKey, QStringLiteral("lic-secret-B"));
            Logger::named(QStringLiteral("ConnectionRepository")).debug(o.format());
            QFile file(f.store->filePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray plain = file.readAll();
            // Shows that the file already contains what was written. Without this, the missing
            // secrets would prove nothing.
            QVERIFY(plain.contains("plain-account"));
            // All three credentials contain the word "secret", so one search covers them.
            QVERIFY(!plain.contains("secret"));
        }
        LogCapture::uninstall();
        const QString logged = printer->lines().join(u'\n');
        // Proves that the record was really logged, in masked form, before the loop looks for the
        // secrets.
        QVERIFY(logged.contains(QStringLiteral("\"license-key\": \"***\"")));
        for (const char* secret : {"wg-secret-A", "lic-secret-B", "tok-secret-C"})
            QVERIFY2(!logged.contains(QLatin1String(secret)), secret);
    }

    void repositoryNeedsLoadedPreferences()
    {
        ProviderContainer container;
        container.overrideWithValue<ValueHolder<PreferencesConfig>>(preferencesConfigProvider, [] {
            PreferencesConfig config;
            config.withoutSecureStore = true;
            config.filePath = QStringLiteral("/nonexistent-dir-for-test/preferences.json");
            return new ValueHolder<PreferencesConfig>(config);
        });
        bool failed = false;
        try {
            // Nothing has awaited the preferences in this container, so reading the provider has
            // to throw. Any exception type is accepted.
            container.read(configOptionRepositoryProvider);
        } catch (...) {
            failed = true;
        }
        QVERIFY(failed);
    }

    void failurePrintedForm()
    {
        QCOMPARE(ConfigOptionFailure::unexpected(QStringLiteral("boom")).toString(),
                 QStringLiteral("ConfigOptionFailure.unexpected(error: boom, stackTrace: null)"));
        // Equality goes by content: two separately built failures with the same error and stack
        // trace are equal.
        QVERIFY(ConfigOptionFailure::unexpected(QStringLiteral("a"), QStringLiteral("s")) ==
                ConfigOptionFailure::unexpected(QStringLiteral("a"), QStringLiteral("s")));
    }
};

QTEST_GUILESS_MAIN(OptionPreferencesTest)
#include "tst_option_preferences.moc"
