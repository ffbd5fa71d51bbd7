// The service's enciphered "data" is read with the signing constant's 16
// bytes as both key and IV, the way the operator's service writes it, and the
// local service writes it the same way. The vector below was made once with
// the openssl command line from the development constant
//   openssl enc -aes-128-cbc -K <hex of the constant> -iv <hex of the constant>
// and is kept here as hex, so the constant never reaches a command line.
// The build's key and constant have the forms the service issues them in.

#include "api/api_test_support.h"
#include "core/api/build_settings.h"
#include "core/api/qel_api.h"
#include "core/network/api_http_client.h"
#include "service/operator_service.h"

#include <QRegularExpression>
#include <QTest>

using namespace qel;

namespace {

const QByteArray kDevelopmentConstantHex = "68336b39713276376d31783863347036";
const QByteArray kPlain = QByteArray::fromHex("7b226e6f646573223a5b312c322c335d2c2274657874223a2268c3a96c6c6f227d");
const QByteArray kCipher = QByteArray::fromHex(
    "ec2d5c6fcfe1f3b2f57568f817bd7a49d589a6b4ef651dad57e8406631aa8e621e4135f596daff62ef5f306ea7a3bd25");

}  // namespace

class DataCipherTest : public QObject {
    Q_OBJECT

private slots:
    void buildSecretsHaveTheirForms()
    {
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{16}$")).match(build::appKey()).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^[a-z0-9]{16}$")).match(build::signKey()).hasMatch());
        QCOMPARE(build::dataCipherKey(), build::signKey().toUtf8());
    }

    void decryptsTheOpensslVector()
    {
        if (build::signKey().toUtf8().toHex() != kDevelopmentConstantHex)
            QSKIP("this build has its own signing constant; the vector is made with the development one");
        QCOMPARE(QelApi::decrypt(kCipher), kPlain);
        QCOMPARE(QByteArray::fromBase64(service::OperatorService::encryptText(kPlain)), kCipher);

        // The whole road: an enciphered answer of the service, read by call().
        service::OperatorService service;
        QVERIFY(service.start());
        service.setSwitch(QStringLiteral("/api/float_ball"),
                          {.rawBody = "{\"errCode\":0,\"data\":\"" + kCipher.toBase64() + "\"}"});
        const ApiClientInputs inputs{service.baseUrl(), std::nullopt, QStringLiteral("dev-1"), QStringLiteral("Linux 1"),
                                     QStringLiteral("MacOs14.0"), QStringLiteral("1.0.0")};
        auto client = std::make_shared<ApiHttpClient>(inputs, nullptr);
        const auto out = test::finish(client->api()->call({.path = QStringLiteral("/api/float_ball"), .auth = false}));
        QCOMPARE(out.code, 0);
        QVERIFY(out.value);
        QCOMPARE(QByteArray::fromStdString(out.value->dump()), kPlain);
    }

    void otherKeyOrIvDoesNotRead()
    {
        // What the separate key and IV settings of before would have read.
        auto read = [](const QByteArray& key, const QByteArray& iv) {
            try {
                return QelApi::decrypt(kCipher, key, iv);
            } catch (const std::exception&) {
                return QByteArray();
            }
        };
        const QByteArray constant = QByteArray::fromHex(kDevelopmentConstantHex);
        QCOMPARE(read(constant, constant), kPlain);
        QVERIFY(read(constant, "fedcba9876543210") != kPlain);
        QVERIFY(read("0123456789abcdef", constant) != kPlain);
    }
};

QTEST_GUILESS_MAIN(DataCipherTest)
#include "tst_data_cipher.moc"
