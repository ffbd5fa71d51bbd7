// Line and node records: the strict readers, the group-level converter, the
// service line list, the node payload cache and the server selection.

#include "core/localization/locale_settings.h"
#include "core/node/model/country_state.h"
#include "core/node/model/group_level_converter.h"
#include "core/node/model/node_payload_cache.h"
#include "core/node/model/server_selection.h"

#include <QtTest>

using namespace qel;

// Whole JSON values travel through the data tables as columns, which needs them known to the
// meta-type system.
Q_DECLARE_METATYPE(qel::Json)
Q_DECLARE_METATYPE(qel::GroupLevel)

class TestLineRecords : public QObject {
    Q_OBJECT

private slots:
    // The locale settings are one shared instance, so setting English once serves all slots;
    // nodeFailureText and selectionDisplayNames compare English texts and depend on it.
    void initTestCase() { LocaleSettings::instance().setLocale(AppLocale::en); }

    // Only an integer, or a text holding one, can name a level, and only 50, 100 and 200 are
    // levels here. The real 100.0 is refused although it equals 100, and a readable but unlisted
    // number such as 150 becomes unknown as well.
    void groupLevelReading_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<GroupLevel>("level");
        QTest::newRow("integer 100") << Json(100) << GroupLevel::vip;
        QTest::newRow("text 100") << Json("100") << GroupLevel::vip;
        QTest::newRow("integer 50") << Json(50) << GroupLevel::free;
        QTest::newRow("text 200") << Json("200") << GroupLevel::superVip;
        QTest::newRow("real 100.0") << Json(100.0) << GroupLevel::unknown;
        QTest::newRow("not a number") << Json("vip") << GroupLevel::unknown;
        QTest::newRow("150") << Json(150) << GroupLevel::unknown;
        QTest::newRow("-1") << Json(-1) << GroupLevel::unknown;
        QTest::newRow("null") << Json(nullptr) << GroupLevel::unknown;
        QTest::newRow("boolean") << Json(true) << GroupLevel::unknown;
        QTest::newRow("list") << Json::array({100}) << GroupLevel::unknown;
    }
    void groupLevelReading()
    {
        QFETCH(Json, value);
        QFETCH(GroupLevel, level);
        QCOMPARE(groupLevelFromJson(value), level);
        // Unknown is written as -1, which the reader turns back into unknown, so the value
        // survives a round trip.
        QCOMPARE(groupLevelToJson(GroupLevel::unknown), Json(-1));
    }

    void lineRecordDefaultsAndRoundTrip()
    {
        const CountryModel empty = CountryModel::fromJson(Json::object());
        QCOMPARE(empty, CountryModel{});
        // Comparing the dumped text pins the key order as well as the values, and shows that
        // default fields are written out instead of being left off.
        QCOMPARE(empty.toJson().dump(),
                 std::string(R"({"line_id":"","country":"","iso_code":"","vip_level":-1,"isSelected":false})"));
        const CountryModel line{"7", "日本", "jp", GroupLevel::vip, true};
        QCOMPARE(CountryModel::fromJson(line.toJson()), line);
        // A missing key gives the default, but a key of the wrong type throws: the code must be a
        // text.
        QVERIFY_THROWS_EXCEPTION(std::exception, CountryModel::fromJson(Json{{"iso_code", 12}}));
    }

    // Absent fields are accepted at the level of the group and of its lines, while a wrong type at
    // either level makes the whole group fail; one bad line is not skipped.
    void lineGroupReading_data()
    {
        QTest::addColumn<Json>("json");
        QTest::addColumn<bool>("fails");
        QTest::newRow("empty object") << Json::object() << false;
        QTest::newRow("full") << Json::parse(R"({"title":"VIP","level":"100","countries":[{"line_id":"1"}]})") << false;
        QTest::newRow("countries not a list") << Json::parse(R"({"countries":{"line_id":"1"}})") << true;
        QTest::newRow("line not an object") << Json::parse(R"({"countries":[3]})") << true;
        QTest::newRow("title a number") << Json::parse(R"({"title":5})") << true;
        QTest::newRow("not an object") << Json::array() << true;
    }
    void lineGroupReading()
    {
        QFETCH(Json, json);
        QFETCH(bool, fails);
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(std::exception, CountryListV2Item::fromJson(json));
            return;
        }
        const CountryListV2Item item = CountryListV2Item::fromJson(json);
        // The round trip starts from the parsed item and not from the source, so a level given as
        // the text "100" need not be written back in that form.
        QCOMPARE(CountryListV2Item::fromJson(item.toJson()), item);
    }

    void nodeReading()
    {
        // A fractional id is cut, not rounded: 7.9 becomes 7. The number 1 is accepted for is_cn,
        // whereas isSelected below insists on a boolean.
        const NodeModel node = NodeModel::fromJson(Json::parse(R"({"id":7.9,"name":"Tokyo","is_cn":1})"));
        QCOMPARE(node.id, 7);
        QCOMPARE(node.delayMin, 0);
        QCOMPARE(node.info, std::nullopt);
        const Json written = node.toJson();
        QVERIFY(written.at("info").is_null());
        // Three keys went in and fifteen come out: unset fields are written too, info as null,
        // with the id in first place.
        QCOMPARE(written.size(), size_t(15));
        QCOMPARE(written.begin().key(), std::string("id"));
        QCOMPARE(NodeModel::fromJson(written), node);
        QVERIFY_THROWS_EXCEPTION(std::exception, NodeModel::fromJson(Json{{"host", 1}}));
        // The record itself refuses an id given as text. Payloads with text ids become readable
        // only after NodePayloadCache has rewritten them, as the cache tests below show.
        QVERIFY_THROWS_EXCEPTION(std::exception, NodeModel::fromJson(Json{{"id", "7"}}));
        QVERIFY_THROWS_EXCEPTION(std::exception, NodeModel::fromJson(Json{{"isSelected", 1}}));
    }

    void nodeConfigNeverPrintsPassword()
    {
        // The password arrives under the key wg_key, so the printed form is checked for the value
        // itself as well as for its full wording.
        const NodeConfigModel config =
            NodeConfigModel::fromJson(Json::parse(R"({"cipher":"aes","wg_key":"s3cret","conn_host":"h","conn_port":"443","connect_id":2})"));
        QCOMPARE(config.password, QStringLiteral("s3cret"));
        QVERIFY(!config.toString().contains(u"s3cret"));
        QCOMPARE(config.toString(), QStringLiteral("NodeConfigModel(cipher: aes, host: h, port: 443, connectId: 2)"));
        // The port is kept as text, and a number is not converted.
        QVERIFY_THROWS_EXCEPTION(std::exception, NodeConfigModel::fromJson(Json{{"conn_port", 443}}));
    }

    void statesCompareByVariantAndValue()
    {
        const CountryListV2Item a{"A", GroupLevel::free, {}};
        const CountryListV2Item b{"B", GroupLevel::vip, {}};
        QCOMPARE(CountrysState::success({a, b}), CountrysState::success({a, b}));
        // The order of the groups is part of the value, so the same two groups swapped make a
        // different state.
        QVERIFY(CountrysState::success({a, b}) != CountrysState::success({b, a}));
        QCOMPARE(CountrysState::loading(), CountrysState::loading());
        QVERIFY(CountrysState::none() != CountrysState::empty());
        QCOMPARE(NodesState::error(NodeFailure::countryInvalid()).toString(),
                 QStringLiteral("NodesState.error(failure: NodeFailure.countryInvalid())"));
        QCOMPARE(CountrysState::none().toString(), QStringLiteral("CountrysState.none()"));
    }

    void nodeFailureText()
    {
        // The failure holds no text of its own; the wording comes from the translations passed in,
        // here the English ones set in initTestCase.
        const PresentablePair pair = NodeFailure::countryInvalid().present(LocaleSettings::instance().currentTranslations());
        QCOMPARE(pair.message, std::optional<QString>(QStringLiteral("Please select a server first")));
        QCOMPARE(pair.type, QStringLiteral("Select Server"));
    }

    void regionListToLines()
    {
        const Json data = Json::parse(R"([
            {"iso_code":"JP","country_name":"Japan","lines":[
                {"line_id":"1","name":"Tokyo","group":"100"},
                {"line_id":"2","name":"Osaka","iso_code":"","group":50},
                {"line_id":"3","iso_code":null,"group":"x"}]},
            "not a region",
            {"iso_code":"US","lines":{"line_id":"9"}}])");
        const QList<VpnLine> lines = VpnLine::fromRegions(data);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].isoCode, QStringLiteral("JP"));
        QCOMPARE(lines[0].group, 100);
        QCOMPARE(lines[0].country, QStringLiteral("Japan"));
        // The key joins group and id, so equal ids in two groups stay apart.
        QCOMPARE(lines[0].key(), QStringLiteral("100:1"));
        QCOMPARE(lines[1].isoCode, QString());
        QCOMPARE(lines[2].isoCode, QStringLiteral("JP"));
        QCOMPARE(lines[2].group, 0);
        QVERIFY(VpnLine::fromRegions(Json::object()).isEmpty());
        QCOMPARE(VpnLine::fromJson(lines[0].toJson()), lines[0]);
    }

    void cacheStoresWithoutLine()
    {
        NodePayloadCache cache;
        // Two forms come out of one call: the returned copy is completed for NodeModel, while the
        // cache keeps the payload as received. Without a line the country and name are blank,
        // vip_level is the text "0", and conn_host is copied from host.
        const QList<api::Json> out = cache.store(Json::parse(R"([{"id":7,"host":"a.example"}])"));
        QCOMPARE(out.size(), 1);
        QCOMPARE(out[0].dump(), std::string(R"({"id":7,"host":"a.example","conn_host":"a.example","country":"","name":"","vip_level":"0"})"));
        QCOMPARE(cache[7]->dump(), std::string(R"({"id":7,"host":"a.example"})"));
        QCOMPARE(NodeModel::fromJson(out[0]).connHost, QStringLiteral("a.example"));
    }

    void cacheStoresWithLine()
    {
        NodePayloadCache cache;
        // A given line outranks the payload: the name "own" gives way to "Tokyo 1", and group_id
        // 200 to the line's group, written as the text "100". The id "8" is turned into the number
        // 8, which NodeModel needs.
        const VpnLine line{"5", "Tokyo 1", "JP", "Japan", 100};
        const QList<api::Json> out =
            cache.store(Json::parse(R"([{"id":"8","name":"own","iso_code":"US","group_id":200}])"), line);
        const NodeModel node = NodeModel::fromJson(out[0]);
        QCOMPARE(node.id, 8);
        QCOMPARE(node.country, QStringLiteral("Japan"));
        QCOMPARE(node.name, QStringLiteral("Tokyo 1"));
        QCOMPARE(node.vipLevel, std::optional<QString>(QStringLiteral("100")));
    }

    // Payloads are filed under the id their node record carries, whatever
    // form the service wrote it in, so the configuration of a listed node
    // can always be found.
    void cacheFindsNodesByNormalisedId_data()
    {
        // Text is read as a whole number, so "07" is filed under 7. A real is not taken as an id
        // even when it is whole: 7.0 is filed under 0.
        QTest::addColumn<Json>("id");
        QTest::addColumn<qint64>("lookup");
        QTest::newRow("leading zero") << Json("07") << qint64(7);
        QTest::newRow("text") << Json("12") << qint64(12);
        QTest::newRow("real") << Json(7.0) << qint64(0);
    }
    void cacheFindsNodesByNormalisedId()
    {
        QFETCH(Json, id);
        QFETCH(qint64, lookup);
        NodePayloadCache cache;
        const auto out = cache.store(Json::array({Json{{"id", id}, {"host", "h"}}}));
        QCOMPARE(NodeModel::fromJson(out[0]).id, lookup);
        QVERIFY(cache[NodeModel::fromJson(out[0]).id].has_value());
        // Only the lookup id is normalised; the stored payload still holds the id in the form it
        // was sent.
        QCOMPARE(cache[lookup]->at("id"), id);
    }

    void cacheOddData()
    {
        NodePayloadCache cache;
        QVERIFY(cache.store(Json::object()).isEmpty());
        QCOMPARE(cache.size(), 0);
        // List entries that are not objects are not dropped: each yields a record, so the result
        // has as many entries as the list. Here the id becomes 0 and conn_host is null, there
        // being no host to copy. Data that is not a list gives nothing.
        const auto out = cache.store(Json::array({1, "x"}));
        QCOMPARE(out.size(), 2);
        QCOMPARE(out[0].at("id"), Json(0));
        QVERIFY(out[0].at("conn_host").is_null());
    }

    // The free level and an unparsed group, which is 0, both ask for type free without a level.
    // Group 200 asks for type vip and names its level as text.
    void nodeListBody_data()
    {
        QTest::addColumn<qint64>("group");
        QTest::addColumn<QString>("body");
        QTest::newRow("free") << qint64(50) << R"({"line_id":"9","type":"free"})";
        QTest::newRow("unparsed group") << qint64(0) << R"({"line_id":"9","type":"free"})";
        QTest::newRow("svip") << qint64(200) << R"({"line_id":"9","type":"vip","level":"200"})";
    }
    void nodeListBody()
    {
        QFETCH(qint64, group);
        QFETCH(QString, body);
        QCOMPARE(QString::fromStdString(NodePayloadCache::nodeListBody({"9", "", "", "", group}).dump()), body);
    }

    void countryNameByIsoCode()
    {
        NodePayloadCache cache;
        // The search trims the code, ignores its case and takes the first line with a usable
        // country: " jp " passes over the first line, whose country is blank, and stops at "日本"
        // before it gets to "Japan".
        cache.setLines({{"1", "a", "jp", "  ", 50}, {"2", "b", "JP", "日本", 100}, {"3", "c", "JP", "Japan", 100}});
        QCOMPARE(cache.countryName(QStringLiteral(" jp ")), std::optional<QString>(QStringLiteral("日本")));
        // A blank code finds nothing, the same as a code no line has.
        QCOMPARE(cache.countryName(QStringLiteral("  ")), std::nullopt);
        QCOMPARE(cache.countryName(QStringLiteral("us")), std::nullopt);
    }

    void selectionDisplayNames()
    {
        const CountryModel jp{"1", "日本", "jp", GroupLevel::vip, false};
        // The flag chooses between the country text stored in the line (true) and a display name
        // (false), here "日本" against "Japan". A manual selection without a line gives an empty
        // text, not the automatic label.
        QCOMPARE(ServerSelection::automatic()->getDisplayName(false), QStringLiteral("Auto select"));
        QCOMPARE(ServerSelection::manual(jp)->getDisplayName(true), QStringLiteral("日本"));
        QCOMPARE(ServerSelection::manual(jp)->getDisplayName(false), QStringLiteral("Japan"));
        QCOMPARE(ServerSelection::manual(std::nullopt)->getDisplayName(false), QString());
        QCOMPARE(ServerSelection::automatic(), ServerSelection::automatic());
        // Two manual selections of the same line are not equal, while automatic ones are. To find
        // out whether the line changed, compare the lines and not the selections.
        QVERIFY(ServerSelection::manual(jp) != ServerSelection::manual(jp));
    }
};

QTEST_GUILESS_MAIN(TestLineRecords)
#include "tst_line_records.moc"
