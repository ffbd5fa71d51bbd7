/*
 * Checks how ProfileParser turns a subscription URL, its response headers and its body text into a
 * profile. Each table-driven test is a pair: Qt Test runs the _data slot first to fill rows, then
 * the slot of the same name once per row. The rows cover three entry points: parse,
 * parseSubscriptionInfo and parseHeadersFromContent. No request is made; every input is a literal,
 * and no state passes between tests.
 */
#include "foundation/utils/result.h"
#include "vpn_core/utils/links/profile_parser.h"

#include <QtTest>

using namespace qel;

namespace {
// Wraps every value in a list of one, the form a header that was sent once takes. A header with
// several values has to be spelled out as SubscriptionHeaders instead.
SubscriptionHeaders one(std::initializer_list<std::pair<QString, QString>> entries)
{
    SubscriptionHeaders h;
    for (const auto& [k, v] : entries)
        h.insert(k, {v});
    return h;
}
}  // namespace

class TstSubscriptionHeaders : public QObject {
    Q_OBJECT
private slots:
    // The rows fix the order in which sources of the name are tried. Most URLs end in a segment
    // that would give a different name, so a row fails if the wrong source wins.
    void name_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<SubscriptionHeaders>("headers");
        QTest::addColumn<QString>("name");

        // The title has characters outside ASCII, so the row passes only if the decoded bytes are
        // read as UTF-8. The base64 text itself is plain ASCII, which makes fromLatin1 lossless
        // here.
        const QString b64 = QString::fromLatin1(QStringLiteral("Büro ☂").toUtf8().toBase64());
        QTest::newRow("base64 title") << "https://s.example.com/x"
                                      << one({{"profile-title", "base64:" + b64}}) << "Büro ☂";
        QTest::newRow("plain title trimmed") << "https://s.example.com/x" << one({{"profile-title", "  Home  "}})
                                             << "Home";
        // Two values make the title ambiguous, so the name comes from the URL: sub.json gives
        // "sub".
        QTest::newRow("title with two values is ignored")
            << "https://s.example.com/sub.json"
            << SubscriptionHeaders{{"profile-title", {"a", "b"}}} << "sub";
        // A file name from the header stays "sub.yaml", while one taken from the URL path loses
        // its extension.
        QTest::newRow("content disposition keeps extension")
            << "https://s.example.com/x" << one({{"content-disposition", "attachment; filename=\"sub.yaml\""}})
            << "sub.yaml";
        // The fragment beats the path segment "x" and is not percent-decoded: %20 stays %20.
        QTest::newRow("fragment as written") << "https://s.example.com/x.json#My%20Sub" << SubscriptionHeaders{}
                                             << "My%20Sub";
        QTest::newRow("last segment without extension and query")
            << "https://s.example.com/a/sub.json?token=1" << SubscriptionHeaders{} << "sub";
        QTest::newRow("trailing slash") << "https://s.example.com/a/" << SubscriptionHeaders{} << "Remote Profile";
        // Three spaces trim to nothing, which counts as no title, so p.txt supplies "p".
        QTest::newRow("blank title falls through") << "https://s.example.com/p.txt" << one({{"profile-title", "   "}})
                                                   << "p";
    }
    void name()
    {
        QFETCH(QString, url);
        QFETCH(SubscriptionHeaders, headers);
        QFETCH(QString, name);
        const RemoteProfileEntity profile = ProfileParser::parse(url, headers);
        QCOMPARE(profile.name, name);
        QCOMPARE(profile.url, url);
        QVERIFY(!profile.active);
    }

    void usage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("present");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("expire");
        QTest::newRow("zeros mean unlimited and never") << "upload=1; download=2; total=0; expire=0" << true
                                                        << ProfileParser::kUnlimitedTotal
                                                        << ProfileParser::kNoExpirySeconds;
        // The fraction is cut, not rounded: 1700000000.7 must give 1700000000, not 1700000001.
        QTest::newRow("values and fractions") << "upload=1;download=2.9;total=300;expire=1700000000.7" << true
                                              << qint64(300) << qint64(1700000000);
        // A key that is there with an empty or unreadable value counts like zero; the next row
        // shows that leaving the keys out yields no info at all.
        QTest::newRow("missing values of total and expire") << "upload=1; download=2; total=; expire=x" << true
                                                            << ProfileParser::kUnlimitedTotal
                                                            << ProfileParser::kNoExpirySeconds;
        // Where present is false the two zeros only fill the columns; usage() never compares them.
        QTest::newRow("only upload and download") << "upload=1; download=2" << false << qint64(0) << qint64(0);
        QTest::newRow("upload without value") << "upload=; download=2; total=1; expire=1" << false << qint64(0)
                                              << qint64(0);
    }
    void usage()
    {
        QFETCH(QString, text);
        QFETCH(bool, present);
        QFETCH(qint64, total);
        QFETCH(qint64, expire);
        const auto info = ProfileParser::parseSubscriptionInfo(text);
        QCOMPARE(info.has_value(), present);
        if (info) {
            // The upload is fixed rather than a column, so every row that expects info must say
            // upload=1.
            QCOMPARE(info->upload, 1);
            QCOMPARE(info->total, total);
            QCOMPARE(info->expire.toSecsSinceEpoch(), expire);
        }
    }

    void unreadableHeadersFail_data()
    {
        QTest::addColumn<SubscriptionHeaders>("headers");
        QTest::newRow("interval not a number") << one({{"profile-update-interval", "soon"}});
        // A part with no "=" is an error, unlike "upload=", which merely yields no info.
        QTest::newRow("usage part without =") << one({{"subscription-userinfo", "upload=1; download"}});
        QTest::newRow("title not base64") << one({{"profile-title", "base64:***"}});
    }
    void unreadableHeadersFail()
    {
        QFETCH(SubscriptionHeaders, headers);
        QVERIFY_THROWS_EXCEPTION(QelError, ProfileParser::parse(QStringLiteral("https://s.example.com/x"), headers));
    }

    void intervalAndAddresses()
    {
        const auto profile = ProfileParser::parse(
            QStringLiteral("https://s.example.com/x"),
            one({{"profile-update-interval", "12"},
                 {"subscription-userinfo", "upload=1; download=2; total=3; expire=4"},
                 {"profile-web-page-url", "https://panel.example.com/"},
                 {"support-url", "not an address"}}));
        // QVERIFY leaves the test on failure, so the optional is not dereferenced when empty.
        QVERIFY(profile.options);
        // The header counts hours: 12 becomes 43200 seconds.
        QCOMPARE(profile.options->updateInterval, TimeSpan::fromSeconds(12 * 3600));
        QVERIFY(profile.subInfo);
        QCOMPARE(profile.subInfo->webPageUrl, QStringLiteral("https://panel.example.com/"));
        // A bad address is dropped without failing the whole parse, unlike a bad interval.
        QCOMPARE(profile.subInfo->supportUrl, std::nullopt);
    }

    void headersFromContent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<SubscriptionHeaders>("headers");
        // The second title differs in case and still counts as a duplicate, so names match
        // regardless of case. The address keeps its own colon, so only the first colon on a line
        // separates name from value.
        QTest::newRow("comment lines, first wins, unknown names dropped")
            << "#profile-title: One\n//Profile-Title: Two\n# other: x\n#support-url:  https://h.example.com \n{}"
            << one({{"profile-title", "One"}, {"support-url", "https://h.example.com"}});
        QTest::newRow("only the first ten lines")
            << QStringLiteral("\n").repeated(10) + "#profile-title: late" << SubscriptionHeaders{};
        QTest::newRow("empty value and missing colon skipped") << "#profile-title:\n#profile-update-interval 5"
                                                               << SubscriptionHeaders{};
        // The whole body is encoded, so it has to be decoded before its lines are searched.
        QTest::newRow("base64 wrapped") << QString::fromLatin1(QByteArray("#profile-title: Wrapped\nvless://x").toBase64())
                                        << one({{"profile-title", "Wrapped"}});
    }
    void headersFromContent()
    {
        QFETCH(QString, text);
        QFETCH(SubscriptionHeaders, headers);
        QCOMPARE(ProfileParser::parseHeadersFromContent(text), headers);
    }
};

// Runs without a GUI application, so no display is needed. The moc include below is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstSubscriptionHeaders)
#include "tst_subscription_headers.moc"
