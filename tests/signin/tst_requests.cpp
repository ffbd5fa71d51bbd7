// The sign-in request records: their own JSON keys, the narrower body the
// service receives, and printed forms that carry no secret.

#include "feature/auth/data/login_request.h"
#include "feature/auth/data/register_request.h"
#include "feature/auth/data/reset_password_request.h"

#include <QTest>

using namespace qel;
using Json = nlohmann::ordered_json;

// Each record is built in memory and turned into three forms: toJson() with the record's own keys,
// wireBody() with the keys for the service, and toString() for printing. No service or window
// takes part. JSON is compared as dumped text, so the order of keys counts as well as their
// values, and a failure prints both texts.
#define QCOMPARE_JSON(actual, expected) \
    QCOMPARE(QString::fromStdString((actual).dump()), QString::fromStdString((expected).dump()))

namespace {

// The ordered JSON type keeps keys as they were inserted, so comparing this list also checks their
// order.
QStringList keysOf(const Json& j)
{
    QStringList out;
    for (const auto& [k, v] : j.items())
        out << QString::fromStdString(k);
    return out;
}

}  // namespace

class TstRequests : public QObject {
    Q_OBJECT

private slots:
    void recordsAndWireBodies()
    {
        const LoginRequest login{.account = QStringLiteral("a@b.co"), .password = QStringLiteral("pa ss")};
        QCOMPARE(keysOf(login.toJson()), (QStringList{"account", "code", "deviceType", "deviceId"}));
        // The record keeps the password under "code", while the body for the service calls it
        // "pwd".
        QCOMPARE_JSON(login.toJson()["code"], Json("pa ss"));
        // An unset device id stays in the record as null instead of being left out; the body for
        // the service has no device keys.
        QVERIFY(login.toJson()["deviceId"].is_null());
        QCOMPARE_JSON(login.wireBody(), (Json{{"account", "a@b.co"}, {"pwd", "pa ss"}}));

        const RegisterRequest reg{.account = QStringLiteral("a@b.co"), .code = QStringLiteral("123456"),
                                  .password = QStringLiteral("secret12")};
        QCOMPARE(keysOf(reg.toJson()), (QStringList{"account", "code", "passwd", "invite_code", "device_type", "device_id"}));
        QCOMPARE_JSON(reg.wireBody(), (Json{{"account", "a@b.co"}, {"pwd", "secret12"}, {"code", "123456"}}));

        const ResetPasswordRequest reset{.account = QStringLiteral("15500000000"), .code = QStringLiteral("654321"),
                                         .newPassword = QStringLiteral("newer-one")};
        QCOMPARE(keysOf(reset.toJson()), (QStringList{"account", "code", "newPassword"}));
        QCOMPARE_JSON(reset.wireBody(), (Json{{"account", "15500000000"}, {"code", "654321"}, {"pwd", "newer-one"}}));

        // The extra parentheses keep the commas inside the braces from being read as separators of
        // macro arguments.
        QVERIFY(login == (LoginRequest{.account = QStringLiteral("a@b.co"), .password = QStringLiteral("pa ss")}));
        QVERIFY(!(login == LoginRequest{.account = QStringLiteral("a@b.co"), .password = QStringLiteral("pass")}));
    }

    void printedFormsHideSecrets()
    {
        const QString login = LoginRequest{.account = QStringLiteral("a@b.co"), .password = QStringLiteral("hunter22")}.toString();
        const QString reg = RegisterRequest{.account = QStringLiteral("a@b.co"), .code = QStringLiteral("482913"),
                                            .password = QStringLiteral("hunter22")}.toString();
        const QString reset = ResetPasswordRequest{.account = QStringLiteral("a@b.co"), .code = QStringLiteral("482913"),
                                                   .newPassword = QStringLiteral("hunter22")}.toString();
        for (const QString& printed : {login, reg, reset}) {
            // The account must remain readable; without this check an empty text would pass the
            // next one.
            QVERIFY2(printed.contains(QStringLiteral("a@b.co")), qPrintable(printed));
            QVERIFY2(!printed.contains(QStringLiteral("hunter22")) && !printed.contains(QStringLiteral("482913")),
                     qPrintable(printed));
        }
        // Only the beginning is compared, which leaves the device type's value open.
        QVERIFY(login.startsWith(QStringLiteral("LoginRequest(account: a@b.co, password: ***, deviceType: ")));
    }
};

QTEST_GUILESS_MAIN(TstRequests)
#include "tst_requests.moc"
