// The option record's JSON, printed and log forms (byte-exact golden texts
// are checked in tst_option_preferences.cpp, where the builder makes them).

#include "vpn_core/singbox/model/singbox_config_option.h"

#include <QtTest>

using namespace qel;


namespace {

// Each secret has its own ending, so a failed check tells which field leaked. The account id is
// filled in as a value that must stay readable, and the second section gets only a licence key so
// that its other credentials stay empty.
SingboxConfigOption withCredentials()
{
    SingboxConfigOption o;
    o.warp.wireguardConfig = QStringLiteral("[Interface]PrivateKey=wg-secret-1");
    o.warp.licenseKey = QStringLiteral("lic-secret-2");
    o.warp.accountId = QStringLiteral("account-3");
    o.warp.accessToken = QStringLiteral("token-secret-4");
    o.warp2.licenseKey = QStringLiteral("lic-secret-5");
    return o;
}

}  // namespace

// Works on records and rules built in memory, without preferences or a repository. It covers the
// three text forms: compact JSON for the core, the printed form, and the indented log form with
// credentials masked. Rules are also read back from JSON, where a bad value throws instead of
// turning into a default.
class OptionRecordTest : public QObject {
    Q_OBJECT
private slots:
    void thirtyThreeKeysInOrder()
    {
        // Relies on Json keeping the order of insertion. An object sorted by key would start with
        // allow-connection-from-lan instead of region.
        const Json j = SingboxConfigOption{}.toJson();
        QStringList keys;
        for (const auto& [key, value] : j.items())
            keys << QString::fromStdString(key);
        QCOMPARE(keys.join(u','),
                 QStringLiteral("region,block-ads,execute-config-as-is,log-level,resolve-destination,ipv6-mode,"
                                "remote-dns-address,remote-dns-domain-strategy,direct-dns-address,"
                                "direct-dns-domain-strategy,mixed-port,tproxy-port,local-dns-port,tun-implementation,"
                                "mtu,strict-route,connection-test-url,url-test-interval,enable-clash-api,"
                                "clash-api-port,enable-tun,enable-tun-service,set-system-proxy,bypass-lan,"
                                "allow-connection-from-lan,enable-fake-dns,enable-dns-routing,independent-dns-cache,"
                                "rules,mux,tls-tricks,warp,warp2"));
        // A bare record has no rules, whereas one built from the preferences has a default rule.
        QCOMPARE(QByteArray::fromStdString(j["rules"].dump()), QByteArray("[]"));
    }

    void encodings()
    {
        SingboxConfigOption o;
        // 1500 ms are written as 1: the value is in seconds and the fraction is cut, not rounded
        // to 2.
        o.urlTestInterval = std::chrono::milliseconds(1500);
        // The automatic strategy has no word of its own in the JSON; it is written as an empty
        // text.
        o.remoteDnsDomainStrategy = DomainStrategy::automatic;
        o.directDnsDomainStrategy = DomainStrategy::ipv6Only;
        o.ipv6Mode = IPv6Mode::prefer;
        o.tlsTricks.fragmentSize = OptionalRange{};
        // With only the upper bound set, the range is written as that number alone, "30", without
        // a dash.
        o.tlsTricks.paddingSize = OptionalRange{std::nullopt, 30};
        const Json j = o.toJson();
        QCOMPARE(j["url-test-interval"].dump(), std::string("1"));
        QCOMPARE(j["remote-dns-domain-strategy"].dump(), std::string(R"("")"));
        QCOMPARE(j["direct-dns-domain-strategy"].dump(), std::string(R"("ipv6_only")"));
        QCOMPARE(j["ipv6-mode"].dump(), std::string(R"("prefer_ipv6")"));
        QCOMPARE(j["tls-tricks"]["fragment-size"].dump(), std::string(R"("")"));
        QCOMPARE(j["tls-tricks"]["padding-size"].dump(), std::string(R"("30")"));
        // Neither section was touched, so both must have the same keys and the same defaults.
        QVERIFY(j["warp"] == j["warp2"]);
    }

    void ruleJson_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("readBack");  // the rule's JSON after reading, or "throws"
        QTest::newRow("empty object: defaults")
            << "{}" << R"({"rule-set-url":null,"domains":null,"ip":null,"port":null,"protocol":null,"network":"","outbound":"proxy"})";
        // An explicit null counts as a missing key, for the two choices as well as for the texts.
        QTest::newRow("nulls: defaults")
            << R"({"network":null,"outbound":null,"ip":null})"
            << R"({"rule-set-url":null,"domains":null,"ip":null,"port":null,"protocol":null,"network":"","outbound":"proxy"})";
        QTest::newRow("tcp and bypass")
            << R"({"domains":"a.example,b.example","port":"443","network":"tcp","outbound":"bypass"})"
            << R"({"rule-set-url":null,"domains":"a.example,b.example","ip":null,"port":"443","protocol":null,"network":"tcp","outbound":"bypass"})";
        // Names are matched by exact case here: "tcp" above is accepted and "TCP" throws.
        QTest::newRow("network in capitals") << R"({"network":"TCP"})" << "throws";
        QTest::newRow("unknown outbound") << R"({"outbound":"direct"})" << "throws";
        QTest::newRow("network of another kind") << R"({"network":6})" << "throws";
        // A number is not turned into text.
        QTest::newRow("text of another kind") << R"({"ip":1})" << "throws";
        QTest::newRow("not an object") << "[]" << "throws";
    }
    void ruleJson()
    {
        QFETCH(QString, json);
        QFETCH(QString, readBack);
        // Parsed outside the exception check, so malformed JSON in the table cannot pass for a
        // rule that was refused.
        const Json in = Json::parse(json.toStdString());
        if (readBack == u"throws") {
            QVERIFY_THROWS_EXCEPTION(QelError, SingboxRule::fromJson(in));
            return;
        }
        // Reading and writing back checks both directions at once: a field lost in either would
        // differ from the expected text.
        QCOMPARE(QString::fromStdString(SingboxRule::fromJson(in).toJson().dump()), readBack);
    }

    void printedForms()
    {
        QCOMPARE(SingboxRule{}.toString(), QStringLiteral("SingboxRule(ruleSetUrl: null, domains: null, ip: null, port: "
                                                          "null, protocol: null, network: RuleNetwork.tcpAndUdp, "
                                                          "outbound: RuleOutbound.proxy)"));
        const QString record = SingboxConfigOption{}.toString();
        QVERIFY2(record.startsWith(QStringLiteral("SingboxConfigOption(region: , blockAds: false, executeConfigAsIs: "
                                                  "false, logLevel: LogLevel.warn, resolveDestination: false, "
                                                  "ipv6Mode: IPv6Mode.disable, ")),
                 qPrintable(record));
        QVERIFY(record.contains(QStringLiteral("mux: SingboxMuxOption(enable: false, padding: false, maxStreams: 8, "
                                               "protocol: MuxProtocol.h2mux)")));
        // The printed name differs from the enumerator, since auto is a reserved word in C++ and
        // cannot name one.
        QCOMPARE(printedForm(DomainStrategy::automatic), QStringLiteral("DomainStrategy.auto"));
    }

    void ruleOrderMatters()
    {
        SingboxRule a;
        a.ip = QStringLiteral("10.0.0.0/8");
        SingboxRule b;
        b.outbound = RuleOutbound::block;
        SingboxConfigOption one, two;
        one.rules = {a, b};
        two.rules = {b, a};
        QVERIFY(one != two);
        // The same rules in the same order compare equal again, so the difference above came from
        // the order alone.
        two.rules = {a, b};
        QVERIFY(one == two);
    }

    void logFormMasksCredentials()
    {
        const SingboxConfigOption o = withCredentials();
        const QString log = o.format();
        for (const char* secret : {"wg-secret-1", "lic-secret-2", "token-secret-4", "lic-secret-5"})
            QVERIFY2(!log.contains(QLatin1String(secret)), secret);
        // Parsing shows that the masked text is still valid JSON and lets each field be checked by
        // its path.
        const Json masked = Json::parse(log.toStdString());
        // The whole field is replaced, not just the key inside the configuration text.
        QCOMPARE(masked["warp"]["wireguard-config"].get<std::string>(), std::string("***"));
        QCOMPARE(masked["warp"]["license-key"].get<std::string>(), std::string("***"));
        QCOMPARE(masked["warp"]["access-token"].get<std::string>(), std::string("***"));
        QCOMPARE(masked["warp2"]["license-key"].get<std::string>(), std::string("***"));
        // Empty credentials stay empty; the account id is no credential.
        QCOMPARE(masked["warp2"]["access-token"].get<std::string>(), std::string(""));
        QCOMPARE(masked["warp"]["account-id"].get<std::string>(), std::string("account-3"));
        // Two-blank indentation, one key per line.
        QVERIFY(log.startsWith(QStringLiteral("{\n  \"region\": \"\",\n")));

        // What the core receives is never masked.
        const QByteArray sent = o.toCompactJson();
        QVERIFY(sent.contains("lic-secret-2") && sent.contains("token-secret-4") && !sent.contains("***"));
        // The compact form has no line breaks and no blank after a colon. The second check works
        // because none of the values contains a colon followed by a blank.
        QVERIFY(!sent.contains('\n') && !sent.contains(": "));
    }
};

QTEST_GUILESS_MAIN(OptionRecordTest)
#include "tst_option_record.moc"
