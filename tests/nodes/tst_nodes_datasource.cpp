// The line and node data source against a loopback service: group order and
// titles, the region query, line matching, node lists into the payload
// cache, and node configurations built from it.

#include "core/localization/locale_settings.h"
#include "core/node/nodes_datasource.h"
#include "nodes/loopback_service.h"

#include <QCoro/QCoroTask>
#include <QtTest>

using namespace qel;

namespace {

// The ids come once as a number and once as a string, and both must be read. Group 50 is left out
// on purpose of the titles test below.
const char* kVipTypes = R"({"groups":[{"group_id":100,"name":"VIP"},{"group_id":"200","name":"SVIP"}]})";
const char* kRegions = R"([
    {"iso_code":"US","country_name":"United States","lines":[{"line_id":"1","name":"US 1","group":100}]},
    {"iso_code":"JP","country_name":"Japan","lines":[
        {"line_id":"2","name":"  ","group":50},
        {"line_id":"3","name":"Tokyo Free","group":"50"},
        {"line_id":"4","name":"Odd","group":150}]}])";

// Blocks on a task while running the event loop, which also lets the loopback service answer,
// since it lives in the same thread.
template <class T>
T run(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

}  // namespace

// Each test starts with an empty payload cache and a fresh request log, so the paths it compares
// are exactly the requests its own calls made.
class TestNodesDatasource : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<LoopbackService> m_service;
    // Owned here; the data source gets only a QPointer, which turns null when init() replaces the
    // cache. The source is therefore built again after it.
    std::unique_ptr<NodePayloadCache> m_cache;
    std::optional<NodesDatasource> m_source;

    const NodesDatasource& source() { return *m_source; }

private slots:
    void initTestCase() { LocaleSettings::instance().setLocale(AppLocale::en); }

    void init()
    {
        m_service = std::make_unique<LoopbackService>();
        QVERIFY(m_service->listening());
        m_service->answer("/api/vip_types", Json::parse(kVipTypes));
        m_service->answer("/api/region_list", Json::parse(kRegions));
        m_cache = std::make_unique<NodePayloadCache>();
        auto client = std::make_shared<ApiHttpClient>(ApiClientInputs{.baseAddress = m_service->base()}, nullptr);
        m_source.emplace(client, QPointer<NodePayloadCache>(m_cache.get()));
    }

    void groupsFollowTheRegionList()
    {
        const auto groups = run(source().getCountryList());
        QVERIFY(groups.has_value());
        // The order matters: the membership types are asked first because their ids go into the
        // region query.
        QCOMPARE(m_service->paths(), (QStringList{"/api/vip_types", "/api/region_list"}));
        // Group 50 is in the query although the membership types name only 100 and 200. The value
        // is compared decoded, so percent-encoding of the brackets doesn't matter.
        QCOMPARE(m_service->seen()[1].query.queryItemValue("groups", QUrl::FullyDecoded), QStringLiteral("[50,100,200]"));

        QCOMPARE(groups->size(), 3);
        QCOMPARE(groups->at(0).level, GroupLevel::vip);
        QCOMPARE(groups->at(0).name, QStringLiteral("VIP"));
        QCOMPARE(groups->at(0).countries.at(0),
                 (CountryModel{"1", "United States", "US", GroupLevel::vip, false}));
        // The free group is not named by the membership types: titled after its first named line.
        QCOMPARE(groups->at(1).level, GroupLevel::free);
        QCOMPARE(groups->at(1).name, QStringLiteral("Tokyo Free"));
        // Groups 50 and "50" end up in one group.
        QCOMPARE(groups->at(1).countries.size(), 2);
        // Group 150 is no known level: its group and lines are unknown.
        QCOMPARE(groups->at(2).level, GroupLevel::unknown);
        QCOMPARE(groups->at(2).countries.at(0).vipLevel, GroupLevel::unknown);
        // One line from the United States and three from Japan: lines of an unknown level are
        // cached as well.
        QCOMPARE(m_cache->lines().size(), 4);
    }

    // An object where a list is expected counts as no regions: the call succeeds with an empty
    // list instead of reporting an error.
    void regionListThatIsNoList()
    {
        m_service->answer("/api/region_list", Json::object());
        const auto groups = run(source().getCountryList());
        QVERIFY(groups.has_value());
        QVERIFY(groups->isEmpty());
    }

    void failedMembershipTypesStopBeforeLines()
    {
        // Seeds the cache so the test can see that a failed load leaves the earlier lines in place
        // rather than clearing them.
        m_cache->setLines({{"9", "kept", "FR", "France", 50}});
        m_service->refuse("/api/vip_types", 1001, QStringLiteral("maintenance"));
        const auto groups = run(source().getCountryList());
        QVERIFY(!groups.has_value());
        QCOMPARE(groups.error(), ResponseFailure::api(1001, QStringLiteral("maintenance")));
        QCOMPARE(m_service->paths(), QStringList{"/api/vip_types"});
        QCOMPARE(m_cache->lines().size(), 1);
    }

    void nodesOfTheChosenLine()
    {
        m_service->answer("/api/node_list",
                          Json::parse(R"([{"id":11,"name":"n","host":"us1.example","conn_port":443,"wg_key":"k","cipher":"c"}])"));
        const auto nodes = run(source().getNodes({"1", "US", 100}));
        QVERIFY(nodes.has_value());
        // The cache is empty at first, so getNodes() loads the lines itself before it asks for
        // nodes.
        QCOMPARE(m_service->paths(), (QStringList{"/api/vip_types", "/api/region_list", "/api/node_list"}));
        QCOMPARE(m_service->seen()[2].method, QByteArray("POST"));
        // Parsing and dumping again removes differences in whitespace, but ordered_json keeps the
        // key order, so that is checked too. The level 100 is sent as text.
        QCOMPARE(Json::parse(m_service->seen()[2].body.toStdString()).dump(),
                 std::string(R"({"line_id":"1","type":"vip","level":"100"})"));
        QCOMPARE(nodes->size(), 1);
        QCOMPARE(nodes->at(0).id, 11);
        QCOMPARE(nodes->at(0).country, QStringLiteral("United States"));
        // The line's name wins over the "n" that the node itself carries, and the country comes
        // from the line as well.
        QCOMPARE(nodes->at(0).name, QStringLiteral("US 1"));
        QCOMPARE(nodes->at(0).vipLevel, std::optional<QString>(QStringLiteral("100")));

        const auto config = run(source().getNodeConfig({QString::number(nodes->at(0).id)}));
        QVERIFY(config.has_value());
        // Built from the raw node object kept in the cache by id, with the numeric port 443 turned
        // into text.
        QCOMPARE(*config, (NodeConfigModel{"c", "k", "us1.example", "443", 0}));

        // Known lines are used as they are.
        m_service->clearSeen();
        // An empty line id is accepted here because only one cached line has code US and group
        // 100. With the cache filled, the node list is the only request.
        QVERIFY(run(source().getNodes({"", "US", 100})).has_value());
        QCOMPARE(m_service->paths(), QStringList{"/api/node_list"});
    }

    void linesThatCannotBeUsed_data()
    {
        QTest::addColumn<QString>("lineId");
        QTest::addColumn<QString>("isoCode");
        QTest::addColumn<qint64>("level");
        QTest::addColumn<QString>("message");
        const QString invalid = QStringLiteral("This route is no longer available. Please choose again.");
        QTest::newRow("code in other case") << "1" << "us" << qint64(100) << invalid;
        QTest::newRow("unknown level") << "4" << "JP" << qint64(-1) << invalid;
        QTest::newRow("gone line id") << "77" << "US" << qint64(100) << invalid;
        QTest::newRow("no id, two lines") << "" << "JP" << qint64(50)
                                          << QStringLiteral("Several routes match this region. Please choose again.");
    }
    void linesThatCannotBeUsed()
    {
        QFETCH(QString, lineId);
        QFETCH(QString, isoCode);
        QFETCH(qint64, level);
        QFETCH(QString, message);
        const auto nodes = run(source().getNodes({lineId, isoCode, level}));
        QVERIFY(!nodes.has_value());
        QCOMPARE(nodes.error(), ResponseFailure::api(-4, message));
        // Loading the lines is allowed, but the refusal must come before any node request.
        QVERIFY(!m_service->paths().contains("/api/node_list"));
    }

    void configOfANodeNeverListed()
    {
        const auto config = run(source().getNodeConfig({"404"}));
        QVERIFY(!config.has_value());
        QCOMPARE(config.error(),
                 ResponseFailure::api(-4, QStringLiteral("Node configuration is no longer valid. Please choose a route again.")));
    }

    // Automatic nodes have no line behind them, so country and level come from the node itself:
    // the ISO code stands in for the missing country name, and group_id 200 becomes the level. The
    // id "07" is read as the number 7, and the configuration is then found under "7".
    void automaticNodes()
    {
        m_service->answer("/api/auto_node_list",
                          Json::parse(R"([{"id":"07","host":"de.example","iso_code":"DE","name":"Frankfurt","group_id":200}])"));
        const auto nodes = run(source().getAutoCountryNodes());
        QVERIFY(nodes.has_value());
        QCOMPARE(nodes->at(0).id, 7);
        QCOMPARE(nodes->at(0).country, QStringLiteral("DE"));
        QCOMPARE(nodes->at(0).vipLevel, std::optional<QString>(QStringLiteral("200")));
        const auto config = run(source().getNodeConfig({QString::number(nodes->at(0).id)}));
        QVERIFY(config.has_value());
        // The node carries no port, and the configuration still succeeds with an empty one.
        QCOMPARE(config->port, QString());
        QCOMPARE(config->connectId, 0);
        QCOMPARE(config->host, QStringLiteral("de.example"));
    }

    // The numeric host can't be read as text, and one such node fails the whole list. The raw
    // object is cached before it is decoded, so it is found under 5 even so. The failure is not an
    // API one, which tells it from a refusal by the service.
    void malformedNodeFailsTheListButStaysCached()
    {
        m_service->answer("/api/auto_node_list", Json::parse(R"([{"id":5,"host":7}])"));
        const auto nodes = run(source().getAutoCountryNodes());
        QVERIFY(!nodes.has_value());
        QVERIFY(!nodes.error().isApi());
        QVERIFY((*m_cache)[5].has_value());
    }

    // A code sent by the service passes through unchanged with its message, unlike the -4 that the
    // client raises itself.
    void serviceErrorsKeepTheirCodes()
    {
        m_service->refuse("/api/auto_node_list", 3, QStringLiteral("expired"));
        const auto nodes = run(source().getAutoCountryNodes());
        QVERIFY(!nodes.has_value());
        QCOMPARE(nodes.error(), ResponseFailure::api(3, QStringLiteral("expired")));
    }
};

QTEST_GUILESS_MAIN(TestNodesDatasource)
#include "tst_nodes_datasource.moc"
