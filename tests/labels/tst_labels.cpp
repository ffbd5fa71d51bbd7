// Account display and labels: contact masks, the avatar initial, the highest
// membership with its expiry, time left on the fake clock, the English label
// texts, and the device quota read from the local operator service.

#include "core/account_display/account_display.h"
#include "core/account_display/account_labels.h"
#include "core/account_display/device_quota.h"
#include "core/localization/app_locale.h"
#include "foundation/utils/clock.h"
#include "gen/translations.h"
#include "notices/service_fixture.h"

#include <QTest>

using namespace qel;
using Json = nlohmann::ordered_json;

namespace {

// The expiry offsets below count from this moment, and the expected dates are local dates in
// Tokyo. In UTC the same moment is 22:13:20 on the day before, so the rows that expect 2023-11-15
// depend on the zone the test runs in.
constexpr qint64 kNowMs = 1700000000000LL;  // 2023-11-15 07:13:20 in Tokyo

// Single quotes become double ones so that JSON can be written without escapes; the text can
// therefore hold no apostrophe. Malformed text throws. A quoted '5' turns into a JSON string, not
// a number.
Json js(QByteArray text)
{
    return Json::parse(text.replace('\'', '"').toStdString());
}

const Translations& english()
{
    return translations(AppLocale::en);
}

AccountFacts user(const char* id)
{
    AccountFacts facts;
    facts.userId = QString::fromLatin1(id);
    return facts;
}

QDateTime inMs(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(kNowMs + ms);
}

}  // namespace

class LabelsTest : public QObject {
    Q_OBJECT

private slots:
    // An address is split at its first @, and three characters show only when the local part is
    // longer than three: abcd gives abc****, abc gives ***. A phone number is reduced to its
    // digits, then shows the first three and last four: 8613812345678 gives 861****5678. Seven
    // digits are the least for which these parts do not overlap; below that the input comes back
    // as it was, hyphens included.
    void masks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("e-mail local part of 2") << "email" << "ab@qel.test" << "***@qel.test";
        QTest::newRow("e-mail local part of 3") << "email" << "abc@qel.test" << "***@qel.test";
        QTest::newRow("e-mail local part of 4") << "email" << "abcd@qel.test" << "abc****@qel.test";
        QTest::newRow("e-mail with two @") << "email" << "john.doe@a@b" << "joh****@a@b";
        QTest::newRow("no @") << "email" << "not-an-address" << "not-an-address";
        QTest::newRow("phone with prefix, blanks, hyphens") << "phone" << "+86 138-1234-5678" << "861****5678";
        QTest::newRow("phone of 7 digits") << "phone" << "1234567" << "123****4567";
        QTest::newRow("phone of 6 digits unchanged") << "phone" << "12-34-56" << "12-34-56";
        QTest::newRow("no digits") << "phone" << "call me" << "call me";
    }
    void masks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(kind == u"email" ? AccountDisplay::maskEmail(input) : AccountDisplay::maskPhone(input), expected);
    }

    void contactAndInitial_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("fallbackId");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<bool>("hasContact");
        QTest::addColumn<QString>("initial");
        QTest::newRow("e-mail shown unmasked") << true << "zoe@qel.test" << "13812345678" << "1001" << "" << "zoe@qel.test" << true << "Z";
        QTest::newRow("underscore then x") << true << "_xavier@qel.test" << "" << "1001" << "" << "_xavier@qel.test" << true << "X";
        QTest::newRow("masked phone") << true << "" << "+86 138 1234 5678" << "1001" << "" << "861****5678" << true << "8";
        QTest::newRow("guest shows its id") << true << "" << "" << "g42" << "" << "ID: g42" << false << "G";
        QTest::newRow("no user, fallback id") << false << "" << "" << "" << "777" << "ID: 777" << false << "7";
        QTest::newRow("nobody at all") << false << "" << "" << "" << "" << "ID: —" << false << "Q";
        QTest::newRow("ideograph") << true << "用户@qel.test" << "" << "1" << "" << "用户@qel.test" << true << "用";
        QTest::newRow("nothing usable") << true << "—@—" << "" << "1" << "" << "—@—" << true << "Q";
        QTest::newRow("e-mail starting with ID") << true << "IDA@qel.test" << "" << "9" << "" << "IDA@qel.test" << true << "I";
    }
    void contactAndInitial()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, email);
        QFETCH(QString, phone);
        QFETCH(QString, userId);
        QFETCH(QString, fallbackId);
        QFETCH(QString, contact);
        QFETCH(bool, hasContact);
        QFETCH(QString, initial);
        // Stays empty when nobody is signed in, which is a different input from a user whose
        // fields are blank.
        std::optional<AccountFacts> facts;
        if (signedIn) {
            facts = user(userId.toLatin1().constData());
            if (!email.isEmpty())
                facts->email = email;
            if (!phone.isEmpty())
                facts->phone = phone;
        }
        const AccountDisplay display = AccountDisplay::of(
            facts, fallbackId.isEmpty() ? std::nullopt : std::optional<QString>(fallbackId));
        QCOMPARE(display.contact, contact);
        QCOMPARE(display.hasContact(), hasContact);
        QCOMPARE(display.initial(), initial);
        if (!signedIn)
            QCOMPARE(display.level, QStringLiteral("FREE"));
    }

    void levelAndExpiry()
    {
        AccountFacts facts = user("1");
        QCOMPARE(AccountDisplay::of(facts).level, QStringLiteral("FREE"));
        // A flag of 1 is an active membership and -1 a permanent one, and the highest such level
        // wins. VIP therefore beats FVIP here, and being permanent it drops the expiry time and
        // text that are also set.
        facts.isFvip = 1;
        facts.fvipExpireTime = 1700000000;
        facts.fvipExpireText = QStringLiteral("soon");
        facts.isVipFlag = -1;
        facts.vipExpireTime = 1800000000;
        facts.vipExpireText = QStringLiteral("never");
        AccountDisplay display = AccountDisplay::of(facts);
        QCOMPARE(display.level, QStringLiteral("VIP"));
        QVERIFY(display.permanent);
        QCOMPARE(display.expiry, std::nullopt);
        QCOMPARE(display.expireText, std::nullopt);

        // A higher level wins even over a permanent lower one, and the permanence is not carried
        // over, so an expiry shows again. Account times are in seconds: 1700000000 * 1000 is
        // kNowMs.
        facts.isSvip = 1;
        facts.svipExpireTime = 1700000000;
        facts.svipExpireText = QStringLiteral("2023-11-15");
        display = AccountDisplay::of(facts);
        QCOMPARE(display.level, QStringLiteral("SVIP"));
        QVERIFY(!display.permanent);
        QCOMPARE(display.expiry->toMSecsSinceEpoch(), kNowMs);
        QCOMPARE(display.expiry->timeSpec(), Qt::LocalTime);
        QCOMPARE(display.expireText, std::optional<QString>(QStringLiteral("2023-11-15")));

        // Zero stands for no expiry time, not for the start of 1970.
        facts.svipExpireTime = 0;
        QCOMPARE(AccountDisplay::of(facts).expiry, std::nullopt);
        facts.isSvip = 2;  // neither active nor permanent
        QCOMPARE(AccountDisplay::of(facts).level, QStringLiteral("VIP"));
    }

    // Whole hours are counted first, rounding down, with 1 as the least. From 24 hours on they
    // become days, rounding up: 24 h 30 min is 24 hours and so 1 day, while 25 h is 25 / 24 and so
    // 2 days. An expiry at this very moment still counts as 1 hour; one that lies a second back is
    // expired.
    void membershipLeft_data()
    {
        QTest::addColumn<qint64>("offsetMs");
        QTest::addColumn<QString>("expected");
        QTest::newRow("30 minutes") << qint64(30 * 60000) << "hours 1";
        QTest::newRow("exactly now") << qint64(0) << "hours 1";
        QTest::newRow("23 h 59 min") << qint64((23 * 60 + 59) * 60000) << "hours 23";
        QTest::newRow("24 h") << qint64(24 * 3600000) << "days 1";
        QTest::newRow("24 h 30 min") << qint64((24 * 60 + 30) * 60000) << "days 1";
        QTest::newRow("25 h") << qint64(25 * 3600000) << "days 2";
        QTest::newRow("48 h") << qint64(48 * 3600000) << "days 2";
        QTest::newRow("a second ago") << qint64(-1000) << "expired 0";
    }
    void membershipLeft()
    {
        QFETCH(qint64, offsetMs);
        QFETCH(QString, expected);
        // The clock has to be set before the call, because the offsets in the rows assume that the
        // present is kNowMs.
        ScopedFakeClock clock(kNowMs);
        const auto left = account_labels::membershipLeft(inMs(offsetMs));
        QVERIFY(left);
        const QString kind = left->expired ? QStringLiteral("expired") : left->hours ? QStringLiteral("hours") : QStringLiteral("days");
        QCOMPARE(kind + u' ' + QString::number(left->value), expected);
        QCOMPARE(account_labels::membershipLeft(std::nullopt), std::nullopt);
    }

    void labelTexts_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("permanent");
        QTest::addColumn<qint64>("expiryOffsetMs");  // INT64_MIN: no expiry
        QTest::addColumn<QString>("expiryLabel");     // "none" for none
        QTest::addColumn<QString>("planLabel");
        QTest::addColumn<QString>("remainingLabel");
        constexpr qint64 none = std::numeric_limits<qint64>::min();
        QTest::newRow("free") << "FREE" << false << none << "none" << "Free plan" << "—";
        // Permanence outranks the date, so an expiry one day in the past changes none of the three
        // labels.
        QTest::newRow("permanent SVIP whatever the expiry") << "SVIP" << true << qint64(-86400000) << "Lifetime member" << "Super member" << "Lifetime";
        QTest::newRow("VIP for 3 days") << "VIP" << false << qint64(3 * 86400000) << "Membership expires: 2023-11-18" << "Gold member" << "3 days";
        // Five hours later is 12:13 on the same day in Tokyo, so the date stays the 15th. The plan
        // falls back to the plain "Member" because the name given for group 50 is blank once
        // trimmed.
        QTest::newRow("FVIP without a name, 5 hours") << "FVIP" << false << qint64(5 * 3600000) << "Membership expires: 2023-11-15" << "Member" << "5 hours";
        QTest::newRow("VIP expired") << "VIP" << false << qint64(-1000) << "Membership expires: 2023-11-15" << "Gold member" << "Expired";
        QTest::newRow("VIP without expiry") << "VIP" << false << none << "none" << "Gold member" << "—";
    }
    void labelTexts()
    {
        QFETCH(QString, level);
        QFETCH(bool, permanent);
        QFETCH(qint64, expiryOffsetMs);
        QFETCH(QString, expiryLabel);
        QFETCH(QString, planLabel);
        QFETCH(QString, remainingLabel);
        ScopedFakeClock clock(kNowMs);
        AccountDisplay display;
        display.level = level;
        display.permanent = permanent;
        // The smallest qint64 marks a row without expiry and must not reach inMs, which would take
        // it for a real offset.
        if (expiryOffsetMs != std::numeric_limits<qint64>::min())
            display.expiry = inMs(expiryOffsetMs);
        const QMap<int, QString> names{{200, QStringLiteral(" Super ")}, {100, QStringLiteral("Gold")}, {50, QStringLiteral("  ")}};
        QCOMPARE(account_labels::expiryLabel(english(), display).value_or(QStringLiteral("none")), expiryLabel);
        QCOMPARE(account_labels::planLabel(english(), display, names), planLabel);
        QCOMPARE(account_labels::remainingLabel(english(), display), remainingLabel);
    }

    // Levels are matched without regard to case or surrounding blanks, and an unknown one falls
    // into group 0 together with FREE.
    void levelGroups_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("groupId");
        QTest::newRow("SVIP") << "SVIP" << 200;
        QTest::newRow("vip with blanks") << " vip " << 100;
        QTest::newRow("Fvip") << "Fvip" << 50;
        QTest::newRow("FREE") << "FREE" << 0;
        QTest::newRow("unknown") << "GOLD" << 0;
    }
    void levelGroups()
    {
        QFETCH(QString, level);
        QFETCH(int, groupId);
        QCOMPARE(account_labels::levelGroupId(level), groupId);
        // The name is looked up under the level's group id, 0 included, so FREE and GOLD can have
        // a name too. It is trimmed, and without an entry the result is empty.
        QCOMPARE(account_labels::levelDisplayName(level, {{groupId, QStringLiteral(" N ")}}), QStringLiteral("N"));
        QCOMPARE(account_labels::levelDisplayName(level, {}), QString());
    }

    // A value that is a whole number after trimming becomes the limit; other text becomes the rule
    // text, so 2.5 counts as text, and a blank gives neither. The label uses the limit alone: "2
    // of 5" with it, a plain count without. The last row is a bare JSON string, which is ignored
    // although it reads 5.
    void deviceRule_data()
    {
        QTest::addColumn<QByteArray>("rule");
        QTest::addColumn<QString>("limit");     // "none"
        QTest::addColumn<QString>("ruleText");  // "none"
        QTest::addColumn<QString>("label");
        QTest::newRow("number") << QByteArray("{'value':'5'}") << "5" << "none" << "2 of 5 devices used";
        QTest::newRow("number with blanks") << QByteArray("{'value':' 5 '}") << "5" << "none" << "2 of 5 devices used";
        QTest::newRow("integer value") << QByteArray("{'value':3}") << "3" << "none" << "2 of 3 devices used";
        QTest::newRow("sentence") << QByteArray("{'value':' Up to 5 devices per plan '}") << "none" << "Up to 5 devices per plan" << "2 devices signed in";
        QTest::newRow("fraction") << QByteArray("{'value':'2.5'}") << "none" << "2.5" << "2 devices signed in";
        QTest::newRow("empty") << QByteArray("{'value':'  '}") << "none" << "none" << "2 devices signed in";
        QTest::newRow("missing") << QByteArray("{}") << "none" << "none" << "2 devices signed in";
        QTest::newRow("not an object") << QByteArray("'5'") << "none" << "none" << "2 devices signed in";
    }
    void deviceRule()
    {
        QFETCH(QByteArray, rule);
        QFETCH(QString, limit);
        QFETCH(QString, ruleText);
        QFETCH(QString, label);
        const DeviceQuota quota = DeviceQuota::fromResponses(js("[{'id':1},{'id':2}]"), js(rule));
        QCOMPARE(quota.limit() ? QString::number(*quota.limit()) : QStringLiteral("none"), limit);
        QCOMPARE(quota.ruleText().value_or(QStringLiteral("none")), ruleText);
        QCOMPARE(account_labels::devicesLabel(english(), quota), label);
    }

    void devicesFromTheService()
    {
        test::ServiceFixture fx;
        // The four entries try how loosely a device is read: ids may be numbers or strings,
        // is_self accepts '1' and true but not the string 'true', and the bare 3 still counts as a
        // device, with an empty id.
        fx.answer(QStringLiteral("/api/device_list"),
                  js("[{'id':7,'device_name':'Mac','platform':'macos','last_seen_at':'2023-11-14T22:13:20Z','is_self':'1'},"
                     "{'id':'a8','device_name':'Phone','platform':'ios','last_seen_at':'yesterday','is_self':true},"
                     "{'id':9,'is_self':'true'},3]"));
        fx.answer(QStringLiteral("/api/device_rule"), js("{'value':'3'}"));
        const auto state = fx.settle(deviceQuotaProvider);
        QVERIFY(!state.hasError());
        const DeviceQuota& quota = state.value();
        QCOMPARE(quota.devices.size(), 4);
        // The time arrives in UTC and is turned into local time, 22:13:20 becoming 07:13:20 the
        // next day in Tokyo. The word "yesterday" cannot be read as a time and gives null, which
        // formatDateTime shows as a dash.
        QCOMPARE(quota.devices[0].toString(),
                 QStringLiteral("AccountDevice(id: 7, deviceName: Mac, platform: macos, lastSeenAt: 2023-11-15T07:13:20.000, isSelf: true)"));
        QCOMPARE(quota.devices[1].toString(),
                 QStringLiteral("AccountDevice(id: a8, deviceName: Phone, platform: ios, lastSeenAt: null, isSelf: true)"));
        QVERIFY(!quota.devices[2].isSelf);
        QCOMPARE(quota.devices[3].id, QString());
        QCOMPARE(account_labels::formatDateTime(quota.devices[0].lastSeenAt), QStringLiteral("2023-11-15 07:13"));
        QCOMPARE(account_labels::formatDateTime(quota.devices[1].lastSeenAt), QStringLiteral("—"));
        // The count is not held to the limit: four devices against a limit of three are shown as
        // they are.
        QCOMPARE(account_labels::devicesLabel(english(), quota), QStringLiteral("4 of 3 devices used"));
        // Both requests were sent.
        QCOMPARE(fx.service.requestCount(QStringLiteral("/api/device_list")), 1);
        QCOMPARE(fx.service.requestCount(QStringLiteral("/api/device_rule")), 1);

        // A failed rule request puts the whole quota in error rather than giving devices without a
        // limit. The provider has already produced a value, so it is invalidated to make it load
        // again.
        fx.fail(QStringLiteral("/api/device_rule"), 1001);
        fx.container.invalidate(deviceQuotaProvider);
        QVERIFY(fx.settle(deviceQuotaProvider).hasError());
    }
};

QTEST_GUILESS_MAIN(LabelsTest)
#include "tst_labels.moc"
