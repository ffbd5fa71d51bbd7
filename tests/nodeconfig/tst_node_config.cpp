// Node outbounds, the generated configuration against checked-in golden
// files, the engine option writes over a real preferences file, and the
// local controller secret.

#include "connect/connect_support.h"
#include "core/api/qel_api_exception.h"
#include "core/connect/config/controller_secret.h"
#include "core/connect/config/engine_options.h"
#include "core/connect/config/node_outbound.h"
#include "core/connect/config/tunnel_config.h"
#include "vpn_core/features/config_option/config_options.h"

#include <QFile>
#include <QtTest>

using namespace qel;
using Json = api::Json;

namespace {

// Fixed values keep the golden files independent of the endpoints a build carries. The names under
// .test and the addresses from the documentation ranges belong to no real host. The list sizes,
// six addresses and four service hosts, match what buildEndpoints() expects of a build; changing
// anything here changes the golden output.
TunnelEndpoints fixedEndpoints()
{
    TunnelEndpoints e;
    e.dohAddress = QStringLiteral("https://doh.test/");
    e.dohHost = QStringLiteral("doh.test");
    e.dohStaticIps = {QStringLiteral("192.0.2.1"), QStringLiteral("192.0.2.2"), QStringLiteral("192.0.2.3"),
                      QStringLiteral("192.0.2.4"), QStringLiteral("2001:db8::1"), QStringLiteral("2001:db8::2")};
    e.connectivityHost = QStringLiteral("check.test");
    e.serviceHosts = {QStringLiteral("ping.test"), QStringLiteral("api1.test"), QStringLiteral("api2.test"),
                      QStringLiteral("api3.test")};
    return e;
}

// The expected text is looked up by key, so the refusal tests keep passing when a message is
// reworded.
QString errorKeyText(const char* key)
{
    return apiText(QLatin1String(key));
}

}  // namespace

// The outbound tests look at nodeOutbound() alone, the golden test puts its result through
// tunnelConfig(), and the option and secret tests work on a preferences fixture made for that one
// test. When an outbound shape changes on purpose, both the expected strings and the golden files
// have to follow.
class TestNodeConfig : public QObject {
    Q_OBJECT
private slots:
    void outboundRefusals_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("key");
        // Ports 0 and 65536 lie just outside the valid range; the accepted ends, 1 and 65535, are
        // among the rows of outboundShapes_data().
        QTest::newRow("port zero") << R"({"node_type_client":"trojan","host":"h","conn_port":0,"wg_key":"k"})"
                                   << "errors.nodeConfigIncomplete";
        QTest::newRow("port 65536") << R"({"node_type_client":"trojan","host":"h","conn_port":65536,"wg_key":"k"})"
                                    << "errors.nodeConfigIncomplete";
        // Text is not refused as such: "443" is accepted as a port further down. "abc" fails
        // because it is no number.
        QTest::newRow("port text") << R"({"node_type_client":"trojan","host":"h","conn_port":"abc","wg_key":"k"})"
                                   << "errors.nodeConfigIncomplete";
        QTest::newRow("no host") << R"({"node_type_client":"trojan","conn_port":443,"wg_key":"k"})"
                                 << "errors.nodeConfigIncomplete";
        // Both the key is empty and the cipher is missing. The expected message fixes the order of
        // the checks: the common fields come before those of the protocol.
        QTest::newRow("empty key before cipher")
            << R"({"node_type_client":"shadowsocks","host":"h","conn_port":443,"wg_key":""})"
            << "errors.nodeConfigIncomplete";
        QTest::newRow("no cipher") << R"({"node_type_client":"shadowsocks","host":"h","conn_port":443,"wg_key":"k"})"
                                   << "errors.nodeMissingCipher";
        // Everything else in this payload is complete, so the capital letter alone causes the
        // refusal: types are matched by case.
        QTest::newRow("capital type")
            << R"({"node_type_client":"Shadowsocks","host":"h","conn_port":443,"wg_key":"k","cipher":"c"})"
            << "errors.nodeProtocolUnsupported";
    }
    void outboundRefusals()
    {
        QFETCH(QString, payload);
        QFETCH(QString, key);
        try {
            nodeOutbound(Json::parse(payload.toStdString()), QStringLiteral("US-1"));
            // Reached only when nodeOutbound() returned instead of throwing.
            QFAIL("accepted");
        } catch (const QelApiException& e) {
            // The refusals share the code -2, so only the message tells which check failed.
            QCOMPARE(e.code(), -2);
            QCOMPARE(e.message(), errorKeyText(qPrintable(key)));
        }
    }

    void outboundShapes_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("expected");
        QTest::newRow("port as text") << R"({"node_type_client":"vless","host":"h","conn_port":"443","wg_key":"u"})"
                                      << R"({"type":"vless","tag":"T","server":"h","server_port":443,"uuid":"u"})";
        // Trojan gets its tls block even without an sni; only server_name is left out.
        QTest::newRow("trojan without sni")
            << R"({"node_type_client":"trojan","host":"h","conn_port":1,"wg_key":"p"})"
            << R"({"type":"trojan","tag":"T","server":"h","server_port":1,"password":"p","tls":{"enabled":true,"insecure":false}})";
        // For vmess a missing sni means no tls block at all, unlike trojan above. The next row
        // shows that an sni brings the block in, together with server_name.
        QTest::newRow("vmess without sni")
            << R"({"node_type_client":"vmess","host":"h","conn_port":65535,"wg_key":"u"})"
            << R"({"type":"vmess","tag":"T","server":"h","server_port":65535,"uuid":"u","security":"auto","alter_id":0})";
        QTest::newRow("vmess with sni")
            << R"({"node_type_client":"vmess","host":"h","conn_port":8443,"wg_key":"u","sni":"s.test"})"
            << R"({"type":"vmess","tag":"T","server":"h","server_port":8443,"uuid":"u","security":"auto","alter_id":0,"tls":{"enabled":true,"server_name":"s.test","insecure":false}})";
    }
    void outboundShapes()
    {
        QFETCH(QString, payload);
        QFETCH(QString, expected);
        // Compared as text, so the order of the keys counts as well as their values. A field
        // written in another place fails the test.
        QCOMPARE(compactJson(nodeOutbound(Json::parse(payload.toStdString()), QStringLiteral("T"))), expected);
    }

    void goldenConfiguration_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("file");
        // The port is text here and a number in the other rows, so its conversion is also covered
        // in a complete configuration.
        QTest::newRow("shadowsocks")
            << R"({"id":11,"node_type_client":"shadowsocks","host":"ss.node.test","conn_port":"8388","wg_key":"pw-ss","cipher":"aes-256-gcm"})"
            << "shadowsocks.json";
        QTest::newRow("trojan")
            << R"({"id":12,"node_type_client":"trojan","host":"tj.node.test","conn_port":443,"wg_key":"pw-tj","sni":"tj.sni.test"})"
            << "trojan.json";
        QTest::newRow("vmess")
            << R"({"id":13,"node_type_client":"vmess","host":"vm.node.test","conn_port":10086,"wg_key":"b831381d-6324-4d53-ad4f-8cda48b30811"})"
            << "vmess.json";
        QTest::newRow("vless")
            << R"({"id":14,"node_type_client":"vless","host":"vl.node.test","conn_port":443,"wg_key":"9e2c2f4c-3c34-4c59-a0fb-6a6c1b3e7e11","sni":"vl.sni.test"})"
            << "vless.json";
    }
    void goldenConfiguration()
    {
        QFETCH(QString, payload);
        QFETCH(QString, file);
        const Json node = Json::parse(payload.toStdString());
        // The node with id 11 gets the tag "US-11", which comes back at the end of the outbound
        // list below.
        const QString tag = QStringLiteral("US-") + QString::number(node["id"].get<int>());
        // The controller secret is a constant here, because the one from controllerSecret()
        // belongs to an install and would not match a checked-in file.
        const Json config = tunnelConfig(nodeOutbound(node, tag), api::string(api::member(node, "host")),
                                         QStringLiteral("Ab3dEf7hIj0lMn5p"), fixedEndpoints());
        // The golden files are compared byte for byte, so they hold this compact form exactly;
        // reformatting one or adding a final newline breaks the comparison.
        const QByteArray text = compactJson(config).toUtf8();
        QFile golden(QStringLiteral(QEL_NODECONFIG_GOLDEN_DIR "/") + file);
        // With this variable set, the file is overwritten with the present output before it is
        // read back. The comparison then matches what was just written, so such a run renews the
        // files and the difference has to be judged by eye.
        if (qEnvironmentVariableIsSet("QEL_WRITE_GOLDEN")) {
            QVERIFY(golden.open(QIODevice::WriteOnly));
            golden.write(text);
            golden.close();
        }
        QVERIFY(golden.open(QIODevice::ReadOnly));
        QCOMPARE(text, golden.readAll());

        // These checks do not depend on the golden file, so they also hold a run that rewrites it
        // to account: no route section, the "select" outbound first and the node's own last.
        QVERIFY(!config.contains("route"));
        QCOMPARE(config["outbounds"].front()["tag"], "select");
        QCOMPARE(config["outbounds"].back()["tag"].get<std::string>(), tag.toStdString());
    }

    void optionWrites_data()
    {
        QTest::addColumn<ConnectionMode>("mode");
        QTest::addColumn<QString>("region");
        // The mode changes only the region: "cn" for smart and "other" for global. The remaining
        // writes are the same in both rows.
        QTest::newRow("smart") << ConnectionMode::smart << "cn";
        QTest::newRow("global") << ConnectionMode::global << "other";
    }
    void optionWrites()
    {
        QFETCH(ConnectionMode, mode);
        QFETCH(QString, region);
        const QStringList hosts{QStringLiteral("ping.test"), QStringLiteral("api1.test")};
        QStringList order;
        // Keeps the writes in the order they are given, so the comparison below fixes the sequence
        // as well as the printed values. Each host becomes a "full:" entry of one bypass rule,
        // joined by commas.
        for (const auto& w : engineOptionWrites(mode, hosts))
            order << w.key + u'=' + w.printed;
        QCOMPARE(order, QStringList({
                            "direct-dns-address=local",
                            "region=" + region,
                            "mixed-port=13334",
                            "tproxy-port=13335",
                            "local-dns-port=17450",
                            "enable-dns-routing=true",
                            "remote-dns-address=udp://8.8.4.4",
                            "remote-dns-domain-strategy=",
                            "bypass-lan=true",
                            R"(sing-box-rules=[{"rule-set-url":null,"domains":"full:ping.test,full:api1.test","ip":null,"port":null,"protocol":null,"network":"","outbound":"bypass"}])",
                        }));

        // Stored through the option preferences of a real file.
        test::PrefsFixture f;
        // The same writes now go through storage and are read back as typed values, which shows
        // that the printed forms can be parsed: "13334" must return as the number 13334, and the
        // rule's JSON as one rule object.
        test::await(writeEngineOptions(f.container, mode, hosts));
        namespace O = ConfigOptions;
        QCOMPARE(enumName(f.container.read(O::region)->state()), region);
        QCOMPARE(f.container.read(O::mixedPort)->state(), 13334);
        QCOMPARE(f.container.read(O::tproxyPort)->state(), 13335);
        QCOMPARE(f.container.read(O::localDnsPort)->state(), 17450);
        QCOMPARE(f.container.read(O::directDnsAddress)->state(), QStringLiteral("local"));
        QCOMPARE(f.container.read(O::remoteDnsAddress)->state(), QStringLiteral("udp://8.8.4.4"));
        QVERIFY(f.container.read(O::bypassLan)->state());
        const auto rules = f.container.read(O::singboxRules)->state();
        // The size is checked first, because the next lines index the list and dereference the
        // optional domains.
        QCOMPARE(rules.size(), 1);
        QCOMPARE(*rules[0].domains, QStringLiteral("full:ping.test,full:api1.test"));
        QCOMPARE(rules[0].outbound, RuleOutbound::bypass);
    }

    void controllerSecretKeptPerInstall()
    {
        test::PrefsFixture f;
        const QString first = test::await(controllerSecret(f.store));
        QVERIFY(isControllerSecret(first));
        // The second call must find the stored secret and not make a new one.
        QCOMPARE(test::await(controllerSecret(f.store)), first);
        QCOMPARE(f.store->getString(kControllerSecretKey), first);

        // A malformed stored value is replaced.
        test::await(f.store->setString(kControllerSecretKey, QStringLiteral("short")));
        const QString second = test::await(controllerSecret(f.store));
        QVERIFY(isControllerSecret(second));
        QVERIFY(second != QStringLiteral("short"));
    }

    void buildEndpoints()
    {
        // These values come with the build, so only their shape is tested: the sizes of the lists,
        // a host that is present and an address that ends in a slash.
        const auto e = TunnelEndpoints::fromBuild();
        QCOMPARE(e.dohStaticIps.size(), 6);
        QCOMPARE(e.serviceHosts.size(), 4);
        QVERIFY(!e.dohHost.isEmpty());
        QVERIFY(e.dohAddress.endsWith(u'/'));
    }
};

// The tests need an event loop for the awaited calls but no window, so a core application is
// enough and no display is required.
QTEST_GUILESS_MAIN(TestNodeConfig)
#include "tst_node_config.moc"
