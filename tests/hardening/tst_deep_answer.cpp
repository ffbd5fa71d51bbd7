// Service answers built to hurt the client: "data" nested a hundred thousand
// levels deep (in the clear, enciphered, or in an error answer) and bodies
// beyond the size the client reads. Each fails like any malformed answer
// (-2) or as the HTTP failure it is, instead of taking the process down.

#include "api/api_test_support.h"
#include "core/network/api_http_client.h"
#include "service/operator_service.h"

#include <QTest>

using namespace qel;
// Lets the switch travel through addColumn() and QFETCH as a table column. The macro has to stand
// at global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(qel::service::ServiceSwitch)

namespace {

// Writes the text in loops rather than by recursion, so the depth costs no stack here. nested(3,
// '[', "1", ']') gives [[[1]]], and nested(2, '{', "1", '}') gives {"a":{"a":1}}. The reserve is
// just a hint; objects need more and the array grows.
QByteArray nested(int depth, char open, const QByteArray& inner, char close)
{
    QByteArray out;
    out.reserve(depth * (inner.size() + 2));
    for (int i = 0; i < depth; ++i)
        out += open == '{' ? QByteArray("{\"a\":") : QByteArray(1, open);
    out += inner;
    out += QByteArray(depth, close);
    return out;
}

// The text goes in as it is, so a caller who wants a JSON string has to bring the quotes.
QByteArray envelopeWith(const QByteArray& dataText) { return "{\"errCode\":0,\"data\":" + dataText + "}"; }

}  // namespace

class DeepAnswerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<service::OperatorService> m_service;

private slots:
    // Runs before every row, so a switch set for one row cannot leak into the next.
    void init()
    {
        m_service = std::make_unique<service::OperatorService>();
        QVERIFY(m_service->start());
    }
    void cleanup() { m_service.reset(); }

    void hostileAnswers_data()
    {
        QTest::addColumn<service::ServiceSwitch>("sw");
        QTest::addColumn<int>("code");
        using S = service::ServiceSwitch;
        const QByteArray deepList = nested(100'000, '[', "1", ']');
        const QByteArray deepObject = nested(100'000, '{', "1", '}');
        QTest::newRow("list 100,000 deep") << S{.rawBody = envelopeWith(deepList)} << -2;
        QTest::newRow("object 100,000 deep") << S{.rawBody = envelopeWith(deepObject)} << -2;
        // encryptText() returns base64 text, which is why it is wrapped in quotes here and sent as
        // a JSON string.
        QTest::newRow("enciphered, 100,000 deep")
            << S{.rawBody = envelopeWith('"' + service::OperatorService::encryptText(deepList) + '"')} << -2;
        // The body has no envelope at all: the expected code is the negated HTTP status, 400
        // becoming -400, whatever the body holds.
        QTest::newRow("error answer 100,000 deep") << S{.httpStatus = 400, .rawBody = deepList} << -400;
        // Together with the next row this brackets the depth limit: 600 levels are refused and 100
        // are read, with the envelope adding one more level to both.
        QTest::newRow("just past the depth limit") << S{.rawBody = envelopeWith(nested(600, '[', "1", ']'))} << -2;
        QTest::newRow("a reasonable depth") << S{.rawBody = envelopeWith(nested(100, '[', "1", ']'))} << 0;
        QTest::newRow("9 MB body") << S{.rawBody = envelopeWith('"' + QByteArray(9 * 1024 * 1024, 'a') + '"')} << -2;
        // The long string sits inside a list because rows with code 0 must yield an array in the
        // check at the end of hostileAnswers().
        QTest::newRow("1 MB body") << S{.rawBody = envelopeWith("[\"" + QByteArray(1024 * 1024, 'a') + "\"]")} << 0;
    }
    void hostileAnswers()
    {
        QFETCH(service::ServiceSwitch, sw);
        QFETCH(int, code);
        m_service->setSwitch(QStringLiteral("/api/float_ball"), sw);
        const ApiClientInputs inputs{m_service->baseUrl(), std::nullopt, QStringLiteral("dev-1"), QStringLiteral("Linux 1"),
                                     QStringLiteral("MacOs14.0"), QStringLiteral("1.0.0")};
        auto client = std::make_shared<ApiHttpClient>(inputs, nullptr);
        const auto out = test::finish(client->api()->call({.path = QStringLiteral("/api/float_ball"), .auth = false}));
        QCOMPARE(out.code, code);
        if (code == -2)
            QCOMPARE(out.message, QStringLiteral("Unexpected server response format"));
        if (code == 0)
            QVERIFY(out.value && out.value->is_array());
    }
};

QTEST_GUILESS_MAIN(DeepAnswerTest)
#include "tst_deep_answer.moc"
