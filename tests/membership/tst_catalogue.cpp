// The plan catalogue: strict reading of plan records, the projection of the
// service's catalogue, plan groups, the page's rules (default package,
// member group, loading, price texts) and the catalogue holder against the
// local service.

#include "account/account_fixture.h"
#include "feature/vip/data/vip_datasource.h"
#include "feature/vip/model/vip_plans.h"
#include "feature/vip/notifier/vip_packages_notifier.h"
#include "support/await.h"

#include <QtTest>

using namespace qel;
using namespace qel::test;
using Json = nlohmann::ordered_json;

namespace {

// Reads without error as it stands. A test row changes or removes a single key, so a refusal can
// only come from that key.
Json minimalPackage() { return Json{{"id", 7}, {"vip_name", "Month"}}; }

// Builds a package directly, without the JSON reading, for tests of the grouping and default
// rules. By default it is shown and has no badge; an empty group means that the package names no
// group at all, which is different from group 0.
VipPackage package(qint64 id, std::optional<qint64> group, std::optional<QString> groupName = std::nullopt,
                   qint64 isShow = 1, std::optional<QString> badge = std::nullopt)
{
    VipPackage p;
    p.id = id;
    p.name = QStringLiteral("p%1").arg(id);
    p.groupId = group;
    p.groupName = groupName;
    p.isShow = isShow;
    p.badgeText = badge;
    return p;
}

Json catalogue(Json packages, Json group = 100)
{
    // Json::array states outright that the list is an array, since nlohmann turns bare braces into
    // an object when every entry is a pair that starts with text. The default group 100 puts the
    // packages into vipList.
    return Json{{"groups", Json::array({Json{{"group_id", group}, {"name", "VIP"}, {"packages", packages}}})}};
}

}  // namespace

class TstCatalogue : public QObject {
    Q_OBJECT
private slots:
    void packageReadingIsStrict_data()
    {
        // The value is raw JSON, so 5 is a number and "5" in escaped quotes would be a text. The
        // rows show two kinds of field: id, name, badge, is_show and des refuse a wrong type,
        // while the price fields accept a text or a boolean.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");  // JSON
        QTest::addColumn<bool>("reads");
        QTest::newRow("number as name") << "vip_name" << "5" << false;
        QTest::newRow("number as badge") << "badge_text" << "1" << false;
        QTest::newRow("text as is_show") << "is_show" << "\"1\"" << false;
        QTest::newRow("text as des") << "des" << "\"2\"" << false;
        QTest::newRow("text as id") << "id" << "\"7\"" << false;
        QTest::newRow("missing id") << "id" << "" << false;
        QTest::newRow("real id is cut") << "id" << "7.9" << true;
        QTest::newRow("text price is read") << "pris" << "\"29.90\"" << true;
        QTest::newRow("boolean struck price reads as 0") << "break_price" << "true" << true;
        QTest::newRow("null badge") << "badge_text" << "null" << true;
    }
    void packageReadingIsStrict()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, reads);
        Json map = minimalPackage();
        // An empty value stands for a key that is left out; otherwise the parsed value replaces
        // the key or adds it.
        if (value.isEmpty())
            map.erase(key.toStdString());
        else
            map[key.toStdString()] = Json::parse(value.toStdString());
        // Only a QelError counts as a refusal. Any other exception, such as one of nlohmann's own
        // type errors, is not caught and ends the test.
        bool read = true;
        try {
            VipPackage::fromJson(map);
        } catch (const QelError&) {
            read = false;
        }
        QCOMPARE(read, reads);
    }

    void packageDefaultsAndRoundTrip()
    {
        const VipPackage p = VipPackage::fromJson(Json{{"id", 7.9}, {"vip_name", "Month"}, {"pris", "29.90"},
                                                      {"break_price", true}, {"off_price", "x"}});
        // A real id is cut, not rounded: 7.9 gives 7, where rounding would give 8.
        QCOMPARE(p.id, 7);
        QCOMPARE(p.isShow, 1);
        QCOMPARE(p.isDouble, 0);
        QCOMPARE(p.des, 0.0);
        QCOMPARE(p.basePrice, 29.9);
        QCOMPARE(p.originalPrice, 0.0);
        QCOMPARE(p.savedAmount, 0.0);
        // A record without a group keeps the field empty. The projection of the service's
        // catalogue differs here and fills in 0.
        QVERIFY(!p.groupId);
        const Json written = p.toJson();
        // Five keys went in, but writing puts out the full set of 28. Json is the ordered variant,
        // which keeps keys as they were inserted, so the checks on the first and last key also fix
        // the written order. A new field in toJson() changes this count, and the last key too if
        // it is added at the end.
        QCOMPARE(written.size(), size_t(28));
        QCOMPARE(written.begin().key(), std::string("id"));
        QCOMPARE((--written.end()).key(), std::string("group_name"));
        QCOMPARE(VipPackage::fromJson(written), p);
        QVERIFY(p.toString().startsWith(QStringLiteral("VipPackage(id: 7, name: Month, displayName: null,")));
        QVERIFY(VipPackagesState::loading().toString() == QStringLiteral("VipPackagesState.loading()"));
    }

    void projection_data()
    {
        QTest::addColumn<QString>("raw");  // one catalogue item
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("struck");
        QTest::newRow("price text 29.90") << R"({"id":1,"name":"M","price":"29.90"})" << 29.9 << "M" << 0.0;
        QTest::newRow("price number 30") << R"({"id":1,"name":"M","price":30})" << 30.0 << "M" << 0.0;
        QTest::newRow("price not a number") << R"({"id":1,"name":"M","price":"free"})" << 0.0 << "M" << 0.0;
        QTest::newRow("no price") << R"({"id":1,"name":"M"})" << 0.0 << "M" << 0.0;
        QTest::newRow("no name") << R"({"id":1,"price":"5"})" << 5.0 << "" << 0.0;
        QTest::newRow("struck price as text") << R"({"id":1,"name":"M","break_price":"39"})" << 0.0 << "M" << 39.0;
        QTest::newRow("struck price as boolean") << R"({"id":1,"name":"M","break_price":false})" << 0.0 << "M" << 0.0;
    }
    void projection()
    {
        QFETCH(QString, raw);
        QFETCH(double, price);
        QFETCH(QString, name);
        QFETCH(double, struck);
        // The item goes through the same path as a real answer: wrapped in a group, projected,
        // then read back from vipList.
        const auto response = VipDatasource::parsePackages(catalogue(Json::array({Json::parse(raw.toStdString())})));
        QCOMPARE(response.vipList.size(), 1);
        const VipPackage& p = response.vipList.first();
        // The service sends a single price, and the projection copies it into all five price
        // fields. A price of "29.90" gives 29.9 in each, and a text that is no number gives 0
        // instead of an error.
        for (double v : {p.basePrice, p.iosPrice, p.wechatPrice, p.alipayPrice, p.price})
            QCOMPARE(v, price);
        QCOMPARE(p.name, name);
        QCOMPARE(p.displayName, std::optional<QString>(name));
        QCOMPARE(p.durationLabel, std::optional<QString>(name));
        QCOMPARE(p.originalPrice, struck);
        QCOMPARE(p.duration, 0.0);
        QCOMPARE(p.isShow, 1);
    }

    void projectionSplitsAndFails()
    {
        // Only the integer 200 leads to svipList. A missing group id becomes 0, and so does the
        // real number 200.0, so both of those packages land in vipList. The text "100" is read as
        // 100.
        Json data{{"groups", Json::array({Json{{"group_id", 200}, {"name", "SVIP"}, {"packages", Json::array({Json{{"id", 3}}})}},
                                          Json{{"name", "no id"}, {"packages", Json::array({Json{{"id", 4}}})}},
                                          Json{{"group_id", 200.0}, {"packages", Json::array({Json{{"id", 5}}})}},
                                          Json{{"group_id", "100"}, {"packages", Json::array({Json{{"id", "6"}}})}}})}};
        const auto response = VipDatasource::parsePackages(data);
        QCOMPARE(response.svipList.size(), 1);
        QCOMPARE(response.svipList.first().groupId, std::optional<qint64>(200));
        QCOMPARE(response.vipList.size(), 3);
        QCOMPARE(response.vipList.at(0).groupId, std::optional<qint64>(0));
        QCOMPARE(response.vipList.at(1).groupId, std::optional<qint64>(0));
        QCOMPARE(response.vipList.at(2).groupId, std::optional<qint64>(100));
        // The package id was sent as the text "6". Reading a package record directly refuses a
        // text id, so the projection has to convert it first.
        QCOMPARE(response.vipList.at(2).id, 6);

        // A catalogue of the wrong shape, or null, gives empty lists without an error. A wrong
        // type inside a package is stricter: one numeric badge makes the whole call throw.
        QVERIFY(VipDatasource::parsePackages(Json{{"groups", "none"}}).vipList.isEmpty());
        QVERIFY(VipDatasource::parsePackages(Json()).svipList.isEmpty());
        QVERIFY_THROWS_EXCEPTION(QelError, VipDatasource::parsePackages(catalogue(Json::array({Json{{"id", 1}, {"badge_text", 5}}}))));
    }

    void planGroups()
    {
        // The first list is the VIP packages, the second the SVIP ones. Package 6 sits in the
        // second list with group 100, which shows that grouping goes by group id and not by list.
        const VipPackagesResponse response{
            {package(1, 100, QStringLiteral("   ")), package(2, std::nullopt, QStringLiteral("  Gold  ")),
             package(3, 50, std::nullopt, 0), package(4, 50)},
            {package(5, 200), package(6, 100)}};
        // The groups come out as 100, 50, 200: neither by id nor by tier, but in the order in
        // which the packages first bring them.
        const auto groups = vipPlanGroups(VipPackagesState::success(response));
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups.at(0).groupId, 100);
        // Package 1 comes first, but its group name is blank and is passed over; the name of
        // package 2 is used, trimmed.
        QCOMPARE(groups.at(0).title, QStringLiteral("Gold"));
        QCOMPARE(groups.at(0).packages.size(), 3);  // 1, 2 (no group counts as 100), 6
        QCOMPARE(groups.at(0).packages.at(2).id, 6);
        QCOMPARE(groups.at(1).groupId, 50);
        QCOMPARE(groups.at(1).packages.size(), 1);  // 3 is hidden
        // None of the group's packages has a name, so the title is built from the id.
        QCOMPARE(groups.at(1).title, QStringLiteral("#50"));
        // Tiers follow the group id: 200 is tier 3, 100 is tier 2 and 50 is tier 1.
        QCOMPARE(groups.at(2).tier(), 3);
        QCOMPARE(groups.at(1).tier(), 1);
        QCOMPARE(groups.at(0).tier(), 2);
        QVERIFY(vipPlanGroups(VipPackagesState::loading()).isEmpty());
        QVERIFY(vipPlanGroups(VipPackagesState::error(ResponseFailure::api(-1, QStringLiteral("x")))).isEmpty());
        QVERIFY(vipPlanGroups(VipPackagesState::success({})).isEmpty());
    }

    void priceTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Whole amounts are shown without decimals and others with exactly two, so 19.9 gets a
        // zero added and 0.333 loses its last digit.
        QTest::newRow("30") << 30.0 << "¥30";
        QTest::newRow("19.9") << 19.9 << "¥19.90";
        QTest::newRow("0.333") << 0.333 << "¥0.33";
        QTest::newRow("0") << 0.0 << "¥0";
        QTest::newRow("198") << 198.0 << "¥198";
        QTest::newRow("0.54") << 0.54 << "¥0.54";
    }
    void priceTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatVipPrice(value), text);
    }

    void defaultPackage()
    {
        // The first package that has a badge wins over list order. A badge made only of spaces
        // does not count, so the choice falls back to the first package, and an empty list yields
        // nothing.
        QCOMPARE(defaultVipPackage({package(1, 100), package(2, 100, {}, 1, QStringLiteral("Hot"))})->id, 2);
        QCOMPARE(defaultVipPackage({package(1, 100), package(2, 100, {}, 1, QStringLiteral("   "))})->id, 1);
        QVERIFY(!defaultVipPackage({}));
    }

    void memberGroup_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<qint64>("group");
        QTest::newRow("VIP whatever the titles") << "VIP" << qint64(100);
        QTest::newRow("svip any case") << " svip " << qint64(200);
        QTest::newRow("FVIP") << "FVIP" << qint64(50);
        QTest::newRow("a group's title") << "gold" << qint64(300);
        QTest::newRow("nothing matches") << "FREE" << qint64(100);
    }
    void memberGroup()
    {
        QFETCH(QString, level);
        QFETCH(qint64, group);
        // The list has neither group 200 nor group 50, yet "svip" and "FVIP" must still give those
        // ids, so known levels are resolved without the list. "VIP" gives 100 even though that
        // group is titled "Premium". Other levels are compared with the titles, ignoring case and
        // outer spaces: "gold" finds " Gold " and gives 300.
        const QList<VipPlanGroup> groups{{100, QStringLiteral("Premium"), {}}, {300, QStringLiteral(" Gold "), {}}};
        QCOMPARE(memberGroupId(level, groups), group);
    }

    void pageLoading_data()
    {
        QTest::addColumn<bool>("catalogueLoading");
        QTest::addColumn<int>("mode");  // -1 unknown
        QTest::addColumn<bool>("channelsLoading");
        QTest::addColumn<bool>("loading");
        QTest::newRow("catalogue loading") << true << 1 << false << true;
        QTest::newRow("mode unknown") << false << -1 << false << true;
        // With mode 0 the channels do not matter, so the page is ready even while they load. The
        // same channels hold it back in mode 1.
        QTest::newRow("in-app: no channels needed") << false << 0 << true << false;
        QTest::newRow("channels loading") << false << 1 << true << true;
        QTest::newRow("ready") << false << 1 << false << false;
    }
    void pageLoading()
    {
        QFETCH(bool, catalogueLoading);
        QFETCH(int, mode);
        QFETCH(bool, channelsLoading);
        QFETCH(bool, loading);
        // An empty success is enough here: a catalogue without packages still counts as loaded.
        const auto state = catalogueLoading ? VipPackagesState::loading() : VipPackagesState::success({});
        // Turns the table's three-way number into an optional: -1 becomes empty, 0 false and 1
        // true.
        const std::optional<bool> useThirdParty = mode < 0 ? std::nullopt : std::optional<bool>(mode == 1);
        QCOMPARE(vipPageLoading(state, channelsLoading, useThirdParty), loading);
    }

    // The holder over the local service: the catalogue, a failing projection,
    // and a reload that shows loading before its new result.
    void holderOverTheService()
    {
        AccountWorld w;
        w.signInAs(QStringLiteral("1001"));
        QList<QString> seen;
        Subscription sub = w.container->listen(
            vipPackagesNotifierProvider,
            [&](VipPackagesNotifier* n) { seen << n->state().toString().section(u'(', 0, 0); }, true);
        // The first load finishes asynchronously, so this runs the event loop until success
        // arrives or the time limit passes.
        QTRY_VERIFY(w.container->read(vipPackagesNotifierProvider)->state().asSuccess());
        const auto groups = vipPlanGroups(w.container->read(vipPackagesNotifierProvider)->state());
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups.at(0).title, QStringLiteral("VIP"));
        QCOMPARE(groups.at(1).groupId, 200);
        QCOMPARE(defaultVipPackage(groups.at(0).packages)->badgeText, std::optional<QString>(QStringLiteral("Best value")));

        // A badge sent as a number fails the whole catalogue.
        w.service.world().data()["groups"]["groups"][1]["packages"][0]["badge_text"] = 5;
        // Drops the states of the first load, so that the first entry below belongs to the reload.
        seen.clear();
        await(w.container->read(vipPackagesNotifierProvider)->reload());
        QCOMPARE(seen.first(), QStringLiteral("VipPackagesState.loading"));
        const auto* error = w.container->read(vipPackagesNotifierProvider)->state().asError();
        QVERIFY(error);
        // The service did answer here and the reading failed, so the failure is not an api one.
        // That sets it apart from the dropped request further down.
        QVERIFY(!error->failure.isApi());

        // No answer: the client's network failure, kept as the api failure.
        service::ServiceSwitch drop;
        // The numeric badge is still in the service's data, but a dropped request never gets as
        // far as reading it. The api failure with code -1 therefore proves that this error is a
        // new one and not left over from the reload before.
        drop.drop = true;
        w.service.setSwitch(QStringLiteral("/api/vip_types"), drop);
        await(w.container->read(vipPackagesNotifierProvider)->reload());
        const auto* dropped = w.container->read(vipPackagesNotifierProvider)->state().asError();
        QVERIFY(dropped);
        QVERIFY(dropped->failure.isApi());
        QCOMPARE(dropped->failure.asApi()->code, -1);
    }
};

QTEST_MAIN(TstCatalogue)
#include "tst_catalogue.moc"
