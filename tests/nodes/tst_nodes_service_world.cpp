// Lines and nodes read from the local operator service: three groups in
// region order, and nodes of the four protocols whose raw objects carry what
// a node configuration needs.

#include "core/localization/locale_settings.h"
#include "core/node/nodes_datasource.h"
#include "service/operator_service.h"

#include <QCoro/QCoroTask>
#include <QtTest>

using namespace qel;

// The service, cache and source are made once and shared, so lines and nodes cached by one test
// are still there for the next. Tests don't depend on that order, because getNodes() loads the
// lines itself when none are cached.
class TestNodesServiceWorld : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<service::OperatorService> m_service;
    std::unique_ptr<NodePayloadCache> m_cache;
    std::optional<NodesDatasource> m_source;

private slots:
    void initTestCase()
    {
        LocaleSettings::instance().setLocale(AppLocale::en);
        m_service = std::make_unique<service::OperatorService>();
        QVERIFY(m_service->start());
        m_cache = std::make_unique<NodePayloadCache>();
        // The client takes its token when it is built, so the service must be running and the
        // token issued first.
        const QString token = m_service->world().issueToken(QStringLiteral("1001"));
        auto client = std::make_shared<ApiHttpClient>(ApiClientInputs{.baseAddress = m_service->baseUrl(), .token = token}, nullptr);
        m_source.emplace(client, QPointer<NodePayloadCache>(m_cache.get()));
    }

    void threeGroups()
    {
        const auto groups = QCoro::waitFor(m_source->getCountryList());
        // The conditional keeps error() from being called on a result that holds a value.
        QVERIFY2(groups.has_value(), qPrintable(groups ? QString() : groups.error().toString()));
        QStringList titles;
        for (const auto& g : *groups)
            titles << g.name;
        QCOMPARE(titles, (QStringList{"Free", "VIP", "SVIP"}));
        QCOMPARE(groups->at(1).countries.at(0), (CountryModel{"21", "United States", "US", GroupLevel::vip, false}));
    }

    // Each row names a different line, two in group 50 and two in group 100, so both levels and
    // all four protocols go through the same checks.
    void nodesOfFourProtocols_data()
    {
        QTest::addColumn<QString>("lineId");
        QTest::addColumn<QString>("isoCode");
        QTest::addColumn<qint64>("group");
        QTest::addColumn<QString>("protocol");
        QTest::newRow("shadowsocks") << "11" << "JP" << qint64(50) << "shadowsocks";
        QTest::newRow("trojan") << "12" << "SG" << qint64(50) << "trojan";
        QTest::newRow("vmess") << "21" << "US" << qint64(100) << "vmess";
        QTest::newRow("vless") << "22" << "DE" << qint64(100) << "vless";
    }
    void nodesOfFourProtocols()
    {
        QFETCH(QString, lineId);
        QFETCH(QString, isoCode);
        QFETCH(qint64, group);
        QFETCH(QString, protocol);
        const auto nodes = QCoro::waitFor(m_source->getNodes({lineId, isoCode, group}));
        QVERIFY2(nodes.has_value(), qPrintable(nodes ? QString() : nodes.error().toString()));
        QCOMPARE(nodes->size(), 1);
        // The protocol is read from the raw object that getNodes() left in the cache under the
        // node's id, the same object the configuration is built from.
        const auto payload = (*m_cache)[nodes->at(0).id];
        QCOMPARE(QString::fromStdString(payload->at("node_type_client").get<std::string>()), protocol);
        const auto config = QCoro::waitFor(m_source->getNodeConfig({QString::number(nodes->at(0).id)}));
        QVERIFY(config.has_value());
        // Whatever the protocol, its credential has to arrive in the one password field, and the
        // port must not be empty.
        QVERIFY(!config->password.isEmpty());
        QVERIFY(!config->port.isEmpty());
        QCOMPARE(config->host, QStringLiteral("127.0.0.1"));
    }

    void automaticNodes()
    {
        const auto nodes = QCoro::waitFor(m_source->getAutoCountryNodes());
        QVERIFY(nodes.has_value());
        // Checked first, since the loop below would pass on an empty list without testing
        // anything. Each node then needs a level that is present and not "0".
        QVERIFY(!nodes->isEmpty());
        for (const NodeModel& node : *nodes)
            QVERIFY(node.vipLevel && *node.vipLevel != u"0");
    }
};

QTEST_GUILESS_MAIN(TestNodesServiceWorld)
#include "tst_nodes_service_world.moc"
