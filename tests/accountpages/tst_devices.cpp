// The devices page over the local service: the top panel for each kind of
// allowance, the list while loading, failing, empty and reloading, and
// removing a device signed in elsewhere (gone on the service, its session
// ended) while this device can never be removed.

#include "account_pages_fixture.h"

#include "feature/qel_pages/devices_view_model.h"

#include <QTest>

using namespace qel;
using namespace qel::test;
using Json = nlohmann::ordered_json;

namespace {

const QString kList = QStringLiteral("/api/device_list");
const QString kRule = QStringLiteral("/api/device_rule");
const QString kRevoke = QStringLiteral("/api/revoke_device");

Json twoDevices()
{
    return Json::parse(R"([{"id": 7, "device_name": "Mac", "platform": "macos", "last_seen_at": "2023-11-14T22:13:20Z", "is_self": true},
                           {"id": "a8", "device_name": "Phone", "platform": "ios", "last_seen_at": "yesterday", "is_self": false}])");
}

QStringList column(const DevicesViewModel& vm, const char* key)
{
    QStringList out;
    for (const QVariant& row : vm.devices())
        out << row.toMap().value(QString::fromLatin1(key)).toString();
    return out;
}

// The list's last fetch has ended, so nothing of the test's world is still
// running when it goes.
bool fetched(SigninWorld& s) { return !s.container().read(deviceQuotaProvider)->state().isLoading(); }

QString idNamed(const DevicesViewModel& vm, const QString& name)
{
    for (const QVariant& row : vm.devices())
        if (row.toMap().value(QStringLiteral("name")) == name)
            return row.toMap().value(QStringLiteral("id")).toString();
    return {};
}

}  // namespace

class TstDevices : public QObject {
    Q_OBJECT

private slots:
    void topPanel_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("ring");
        const QString seatsText = QStringLiteral("Devices currently signed in to this account. Removing one signs it out.");
        QTest::newRow("a number") << "3" << "2 of 3 devices used" << seatsText << "2/3";
        QTest::newRow("blank") << "  " << "2 devices signed in" << seatsText << "";
        QTest::newRow("a sentence") << " Two devices per plan. " << "2 devices signed in" << "Two devices per plan." << "";
    }
    void topPanel()
    {
        QFETCH(QString, rule);
        SigninWorld s;
        s.w.signInAs(QStringLiteral("1001"));
        s.w.answerRaw(kList, twoDevices(), -1);
        s.w.answerRaw(kRule, Json{{"value", rule.toStdString()}}, -1);
        DevicesViewModel vm;
        vm.attach(s.container());
        QTRY_COMPARE(vm.devices().size(), 2);
        QFETCH(QString, title);
        QFETCH(QString, description);
        QFETCH(QString, ring);
        QCOMPARE(vm.title(), title);
        QCOMPARE(vm.description(), description);
        QCOMPARE(vm.hasLimit(), !ring.isEmpty());
        QCOMPARE(vm.ringValue(), ring);
        QVERIFY(!vm.failed() && !vm.empty() && !vm.firstLoad());
        // Rows in the service's order; an unreadable time reads as a dash.
        QCOMPARE(column(vm, "name"), (QStringList{"Mac", "Phone"}));
        QCOMPARE(column(vm, "isSelf"), (QStringList{"true", "false"}));
        QCOMPARE(column(vm, "lastSeen").last(), QStringLiteral("Last active —"));
        QVERIFY(column(vm, "lastSeen").first().startsWith(QStringLiteral("Last active 2023-11-")));
        QCOMPARE(column(vm, "removeLabel").last(), QStringLiteral("Remove Phone from this account?"));
    }

    void listWhileLoadingFailingAndReloading()
    {
        SigninWorld s;
        s.w.signInAs(QStringLiteral("1001"));
        s.w.answerRaw(kRule, Json{{"value", "3"}}, -1);
        s.w.answerRaw(kList, twoDevices(), 1, /*hold=*/true);
        DevicesViewModel vm;
        vm.attach(s.container());
        // The first fetch: nothing below the top panel, no failure, no ring.
        QTRY_COMPARE(s.service().heldCount(), 1);
        QVERIFY(vm.firstLoad());
        QVERIFY(!vm.empty() && !vm.failed() && !vm.hasLimit());
        QCOMPARE(vm.title(), QStringLiteral("Device seats"));
        s.release();
        QTRY_COMPARE(vm.devices().size(), 2);
        QVERIFY(!vm.firstLoad());

        // A failed fetch after a list was shown keeps the list.
        s.refuse(kList, 1001, QStringLiteral("busy"));
        vm.retry();
        QTRY_VERIFY(s.container().read(deviceQuotaProvider)->state().hasError());
        QVERIFY(!vm.firstLoad());
        QVERIFY(!vm.failed());
        QCOMPARE(vm.devices().size(), 2);
        QCOMPARE(vm.ringValue(), QStringLiteral("2/3"));

        // A list that comes back empty says so.
        s.w.answerRaw(kList, Json::array());
        vm.retry();
        QTRY_VERIFY(vm.empty());
        QCOMPARE(vm.title(), QStringLiteral("0 of 3 devices used"));
    }

    void failedFirstFetchThenRetry()
    {
        SigninWorld s;
        s.w.signInAs(QStringLiteral("1001"));
        // Either of the two calls failing fails the fetch.
        s.refuse(kRule, 1001, QStringLiteral("no rule"));
        DevicesViewModel vm;
        vm.attach(s.container());
        QTRY_VERIFY(vm.failed());
        QVERIFY(!vm.empty() && !vm.firstLoad() && !vm.hasLimit());
        QCOMPARE(vm.title(), QStringLiteral("Device seats"));
        QVERIFY(vm.devices().isEmpty());
        vm.retry();
        QTRY_VERIFY(!vm.failed() && !vm.firstLoad());
        // The service lists the device asking (this one) and its rule of 3.
        QCOMPARE(column(vm, "name"), QStringList{QStringLiteral("test machine")});
        QCOMPARE(column(vm, "isSelf"), QStringList{QStringLiteral("true")});
        QCOMPARE(vm.ringValue(), QStringLiteral("1/3"));
    }

    void removeTheOtherDevice()
    {
        SigninWorld s;
        OtherDevice laptop(s.service().baseUrl(), QStringLiteral("device-2"));
        QVERIFY(laptop.signIn(QStringLiteral("alice@example.test"), QStringLiteral("secret-1")));
        s.w.signInAs(QStringLiteral("1001"));
        DevicesViewModel vm;
        vm.attach(s.container());
        QTRY_COMPARE(vm.devices().size(), 2);
        QCOMPARE(vm.title(), QStringLiteral("2 of 3 devices used"));
        const QString self = idNamed(vm, QStringLiteral("test machine"));
        const QString other = idNamed(vm, QStringLiteral("Office laptop"));
        QVERIFY(!self.isEmpty() && !other.isEmpty());

        // This device is never removed from here.
        vm.remove(self);
        QCOMPARE(s.requests(kRevoke), 0);

        // The row leaves at once and the ring counts it before the list is
        // fetched again; the title follows the new list.
        s.hold(kList);
        vm.remove(other);
        QTRY_COMPARE(vm.devices().size(), 1);
        QCOMPARE(vm.ringValue(), QStringLiteral("1/3"));
        QCOMPARE(vm.title(), QStringLiteral("2 of 3 devices used"));
        QCOMPARE(s.floats, QStringList{QStringLiteral("Device removed")});
        QCOMPARE_JSON(s.lastBody(kRevoke), (Json{{"id", other.toLongLong()}}));
        QTRY_COMPARE(s.service().heldCount(), 1);
        s.release();
        QTRY_COMPARE(vm.title(), QStringLiteral("1 of 3 devices used"));

        // Gone on the service, and the laptop's session with it.
        QCOMPARE(serviceDeviceIds(s.service(), QStringLiteral("1001")), QStringList{self});
        QCOMPARE(laptop.probe(), 3);
    }

    void removalFailsOrRunsTwice()
    {
        SigninWorld s;
        OtherDevice laptop(s.service().baseUrl(), QStringLiteral("device-2"));
        QVERIFY(laptop.signIn(QStringLiteral("15500000000"), QStringLiteral("secret-2")));
        s.w.signInAs(QStringLiteral("1002"));
        DevicesViewModel vm;
        vm.attach(s.container());
        QTRY_COMPARE(vm.devices().size(), 2);
        const QString other = idNamed(vm, QStringLiteral("Office laptop"));

        // Any failure: one message that is not the service's, the row stays.
        s.refuse(kRevoke, 1020, QStringLiteral("service words"));
        vm.remove(other);
        QTRY_COMPARE(s.floats, QStringList{QStringLiteral("Could not remove the device")});
        QCOMPARE(vm.devices().size(), 2);

        // Confirming twice while the first removal runs sends one request.
        s.hold(kRevoke);
        vm.remove(other);
        vm.remove(other);
        QTRY_COMPARE(s.service().heldCount(), 1);
        QCOMPARE(s.requests(kRevoke), 2);
        s.release();
        QTRY_COMPARE(vm.devices().size(), 1);
        QCOMPARE(serviceDeviceIds(s.service(), QStringLiteral("1002")).size(), 1);
        QTRY_VERIFY(fetched(s));
    }

    void wireIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("wire");
        QTest::newRow("digits") << "42" << "42";
        QTest::newRow("largest 64-bit") << "9223372036854775807" << "9223372036854775807";
        QTest::newRow("past 64 bits") << "9223372036854775808" << "\"9223372036854775808\"";
        QTest::newRow("thirty digits") << "123456789012345678901234567890" << "\"123456789012345678901234567890\"";
        QTest::newRow("leading zero") << "007" << "\"007\"";
        QTest::newRow("letters") << "a8" << "\"a8\"";
    }
    void wireIds()
    {
        QFETCH(QString, id);
        QFETCH(QString, wire);
        QCOMPARE(QString::fromStdString(DevicesViewModel::wireId(id).dump()), wire);
    }

    void longIdReachesTheServiceWhole()
    {
        SigninWorld s;
        const std::string longId = "123456789012345678901234567890";
        for (auto& a : s.service().world().data()["accounts"])
            if (a["uid"] == "1001")
                a["devices"] = Json::array({Json{{"id", longId}, {"device_name", "Old tablet"}, {"platform", "android"}, {"key", "tablet"}}});
        s.w.signInAs(QStringLiteral("1001"));
        DevicesViewModel vm;
        vm.attach(s.container());
        QTRY_COMPARE(vm.devices().size(), 2);
        QCOMPARE(idNamed(vm, QStringLiteral("Old tablet")), QString::fromStdString(longId));
        vm.remove(QString::fromStdString(longId));
        QTRY_COMPARE(vm.devices().size(), 1);
        QCOMPARE(s.floats, QStringList{QStringLiteral("Device removed")});
        QVERIFY(!serviceDeviceIds(s.service(), QStringLiteral("1001")).contains(QString::fromStdString(longId)));
        QTRY_VERIFY(fetched(s));
    }
};

QTEST_GUILESS_MAIN(TstDevices)
#include "tst_devices.moc"
