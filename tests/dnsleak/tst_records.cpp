// The DNS leak test's judgement of the two answers, and its records: what
// counts as an address, how the resolver's location text splits, when the
// answers are incomplete, and the records' equality, printed forms and JSON.

#include "core/dns_leak_test/dns_leak_test_repository.h"
#include "core/dns_leak_test/dns_leak_test_state.h"
#include "foundation/utils/clock.h"
#include "vpn_core/utils/optional_range.h"

#include <QtTest>

using namespace qel;

namespace {

// Feeds pairs of JSON answers to DnsLeakTestRepository::evaluate() and checks the record it
// returns or the FormatError it throws, with no window or service involved. Each row of
// evaluate_data() carries both answers as raw JSON plus the expected outcome, and evaluate() takes
// the throwing or the comparing path depending on whether a country is expected. The address rule
// is also checked alone, through isIpAddress(). The slots on the records themselves build them by
// hand from germanServer() and sampleResult(), then compare values, hashes, printed texts and JSON
// dumps.
Json parse(const char* text) { return Json::parse(text); }

// Fills both optional fields. printedForms() and json() spell these values out, so a change here
// has to be made there too.
DnsServer germanServer()
{
    return DnsServer{QStringLiteral("198.51.100.53"), QStringLiteral("Germany"), QStringLiteral("DE"),
                     QStringLiteral("Example Net"), true};
}

// Builds a separate object on each call, which recordsCompareByValue() needs to show that equality
// goes by content. The time is a fixed text, so no clock is involved.
DnsLeakTestResult sampleResult()
{
    return DnsLeakTestResult{false, {germanServer()}, QStringLiteral("203.0.113.24"), QStringLiteral("Germany"),
                             QStringLiteral("2024-03-05T14:07:09.042")};
}

}  // namespace

class TstRecords : public QObject {
    Q_OBJECT

private slots:
    void evaluate_data()
    {
        QTest::addColumn<QByteArray>("geo");
        QTest::addColumn<QByteArray>("dns");
        // Empty expected country: the answers are incomplete.
        QTest::addColumn<QString>("country");
        // A null QVariant means the record must hold std::nullopt, which is not the same as an
        // empty text.
        QTest::addColumn<QVariant>("provider");
        QTest::addColumn<bool>("leak");
        QTest::addColumn<QVariant>("countryCode");

        // The country is in lower case here while the echo rows say "Germany", so the rows without
        // a leak built on this answer also show that case is ignored.
        const QByteArray geo = R"({"success": true, "ip": "203.0.113.24", "country": "germany", "country_code": "DE"})";
        const QVariant none;
        // The record keeps the resolver's spelling, "Germany". The code DE comes from the user's
        // answer, as the echo sends none.
        QTest::newRow("same country, case ignored")
            << geo << QByteArray(R"({"ip": "198.51.100.53", "geo": "Germany - Example Net"})") << "Germany"
            << QVariant(QStringLiteral("Example Net")) << false << QVariant(QStringLiteral("DE"));
        // DE belongs to the user's country, so it must not be attached to a resolver in France.
        QTest::newRow("countries differ")
            << geo << QByteArray(R"({"ip": "198.51.100.53", "geo": "France - Other Net"})") << "France"
            << QVariant(QStringLiteral("Other Net")) << true << none;
        // The blanks go before the countries are compared, so "  Germany  " still matches and
        // gives no leak.
        QTest::newRow("no separator: the whole text trimmed")
            << geo << QByteArray(R"({"ip": "198.51.100.53", "geo": "  Germany  "})") << "Germany" << none << false
            << QVariant(QStringLiteral("DE"));
        // " Germany - Example - Net " is cut at the first " - " into " Germany" and "Example - Net
        // ", and each half is then trimmed. The second separator stays inside the provider's name.
        QTest::newRow("only the first separator splits")
            << geo << QByteArray(R"({"ip": "2001:db8::53", "geo": " Germany - Example - Net "})") << "Germany"
            << QVariant(QStringLiteral("Example - Net")) << false << QVariant(QStringLiteral("DE"));
        QTest::newRow("no success member is judged normally")
            << QByteArray(R"({"ip": "203.0.113.24", "country": "Germany", "country_code": "DE"})")
            << QByteArray(R"({"ip": "198.51.100.53", "geo": "Germany"})") << "Germany" << none << false
            << QVariant(QStringLiteral("DE"));
        // The text "false" is not the JSON boolean false, so the answer is still judged. The
        // countries match, but the user's answer has no code to pass on.
        QTest::newRow("success of another kind passes")
            << QByteArray(R"({"success": "false", "ip": "203.0.113.24", "country": "Germany"})")
            << QByteArray(R"({"ip": "198.51.100.53", "geo": "Germany"})") << "Germany" << none << false << none;
        // A code of one blank counts as missing, so the record gets no code rather than an empty
        // one.
        QTest::newRow("empty user code leaves the code out")
            << QByteArray(R"({"ip": "203.0.113.24", "country": "Germany", "country_code": " "})")
            << QByteArray(R"({"ip": "198.51.100.53", "geo": "Germany"})") << "Germany" << none << false << none;
        // Trimming is done by evaluate(): isIpAddress() itself refuses a leading blank, as
        // addresses_data() shows.
        QTest::newRow("addresses are trimmed before they are read")
            << QByteArray(R"({"ip": " 203.0.113.24 ", "country": "Germany"})")
            << QByteArray(R"({"ip": "198.51.100.53\n", "geo": "Germany"})") << "Germany" << none << false << none;

        // A complete resolver answer, so each refusal in the rows that use it is due to the
        // geolocation answer alone. The resolver rows pair a bad echo with the good geo in the
        // same way.
        const QByteArray dns = R"({"ip": "198.51.100.53", "geo": "Germany - Example Net"})";
        // Address and country are both usable here, so the boolean false is enough by itself to
        // refuse the answer.
        QTest::newRow("success false") << QByteArray(R"({"success": false, "ip": "203.0.113.24", "country": "Germany"})")
                                       << dns << QString() << none << false << none;
        QTest::newRow("user ip a number") << QByteArray(R"({"ip": 12345, "country": "Germany"})") << dns << QString()
                                          << none << false << none;
        QTest::newRow("user ip a word") << QByteArray(R"({"ip": "localhost", "country": "Germany"})") << dns
                                        << QString() << none << false << none;
        // The same digits as in the number row, now as text: neither form may be read as an
        // address.
        QTest::newRow("user ip digits") << QByteArray(R"({"ip": "12345", "country": "Germany"})") << dns << QString()
                                        << none << false << none;
        QTest::newRow("user ip short form") << QByteArray(R"({"ip": "127.1", "country": "Germany"})") << dns
                                            << QString() << none << false << none;
        QTest::newRow("user country missing") << QByteArray(R"({"ip": "203.0.113.24"})") << dns << QString() << none
                                              << false << none;
        QTest::newRow("resolver ip hex") << geo << QByteArray(R"({"ip": "0x7f.1", "geo": "Germany"})") << QString()
                                         << none << false << none;
        QTest::newRow("resolver ip missing") << geo << QByteArray(R"({"geo": "Germany"})") << QString() << none << false
                                             << none;
        // The cut has to come before the trimming. Here it leaves an empty country, so the answer
        // is incomplete; trimmed first, the text would be "- Example Net", contain no " - " and
        // pass as a country.
        QTest::newRow("location starts with the separator")
            << geo << QByteArray(R"({"ip": "198.51.100.53", "geo": " - Example Net"})") << QString() << none << false
            << none;
        // The right word inside an array is not unwrapped; the location has to be a text itself.
        QTest::newRow("location not a text") << geo << QByteArray(R"({"ip": "198.51.100.53", "geo": ["Germany"]})")
                                             << QString() << none << false << none;
        // An array is valid JSON but has no named members. It must end in the same FormatError as
        // a missing member, not in an error from the JSON library.
        QTest::newRow("geo not an object") << QByteArray(R"(["203.0.113.24", "Germany"])") << dns << QString() << none
                                           << false << none;
    }

    void evaluate()
    {
        QFETCH(QByteArray, geo);
        QFETCH(QByteArray, dns);
        QFETCH(QString, country);
        QFETCH(QVariant, provider);
        QFETCH(bool, leak);
        QFETCH(QVariant, countryCode);
        const Json geoJson = Json::parse(geo.constData());
        const Json dnsJson = Json::parse(dns.constData());
        if (country.isEmpty()) {
            try {
                // Called only to throw, so the result is dropped. Only FormatError is caught, so
                // an error of another type does not pass for the expected refusal.
                DnsLeakTestRepository::evaluate(geoJson, dnsJson);
                QFAIL("judged an incomplete answer");
            } catch (const FormatError& e) {
                // The message is the same for all the incomplete rows, whichever member is at
                // fault.
                QCOMPARE(e.message(), QStringLiteral("Incomplete DNS leak test response"));
            }
            return;
        }
        const DnsLeakTestResult result = DnsLeakTestRepository::evaluate(geoJson, dnsJson);
        QCOMPARE(result.isLeak, leak);
        // The complete rows all play this user address, one of them with blanks around it, so a
        // constant serves for them all.
        QCOMPARE(result.userIp, QStringLiteral("203.0.113.24"));
        QCOMPARE(result.dnsServers.size(), 1);
        const DnsServer& server = result.dnsServers.constFirst();
        QCOMPARE(server.country, country);
        // isVpn has no column of its own because it is expected to be the opposite of the leak
        // flag.
        QCOMPARE(server.isVpn, !leak);
        QCOMPARE(server.provider, provider.isNull() ? std::nullopt : std::optional(provider.toString()));
        QCOMPARE(server.countryCode, countryCode.isNull() ? std::nullopt : std::optional(countryCode.toString()));
        QCOMPARE(server.ip, QString::fromStdString(dnsJson["ip"].get<std::string>()).trimmed());
    }

    // The whole text must be the address as it stands, with nothing trimmed, completed or
    // converted.
    void addresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("address");
        QTest::newRow("dotted quad") << "1.2.3.4" << true;
        QTest::newRow("IPv6") << "2001:db8::1" << true;
        QTest::newRow("IPv6 loopback") << "::1" << true;
        QTest::newRow("IPv4 inside IPv6") << "::ffff:192.0.2.1" << true;
        // Lenient readers such as inet_aton accept this row and the next two, taking 127.1 for
        // 127.0.0.1. Here an IPv4 address needs all four decimal parts.
        QTest::newRow("one number") << "12345" << false;
        QTest::newRow("short form") << "127.1" << false;
        QTest::newRow("hex parts") << "0x7f.1" << false;
        QTest::newRow("leading blank") << " 1.2.3.4" << false;
        QTest::newRow("five parts") << "1.2.3.4.5" << false;
        QTest::newRow("part above 255") << "1.2.3.256" << false;
        // The part before the percent sign is well formed; the zone, which has meaning only on one
        // machine, is what rules the text out.
        QTest::newRow("IPv6 zone") << "fe80::1%eth0" << false;
        // QString keeps the characters after the NUL, while a C string function would stop there
        // and see a valid 1.2.3.4. The check has to look at the full length.
        QTest::newRow("text after NUL") << QStringLiteral("1.2.3.4") + QChar(0) + QStringLiteral("junk") << false;
        QTest::newRow("empty") << "" << false;
    }

    void addresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, address);
        QCOMPARE(DnsLeakTestRepository::isIpAddress(text), address);
    }

    // The evaluation time is the clock's local time with milliseconds and no zone.
    void testTimeIsLocalIsoWithMilliseconds()
    {
        // The moment is built in local time and handed to the clock as milliseconds since the
        // epoch, so the expected text is the same in whatever time zone the test runs.
        const QDateTime local(QDate(2024, 3, 5), QTime(14, 7, 9, 42), Qt::LocalTime);
        ScopedFakeClock clock(local.toMSecsSinceEpoch());
        const auto result = DnsLeakTestRepository::evaluate(parse(R"({"ip": "203.0.113.24", "country": "Germany"})"),
                                                            parse(R"({"ip": "198.51.100.53", "geo": "Germany"})"));
        // The 42 milliseconds are padded to three digits, giving .042, and neither a Z nor an
        // offset follows.
        QCOMPARE(result.testTime, QStringLiteral("2024-03-05T14:07:09.042"));
    }

    void recordsCompareByValue()
    {
        const DnsLeakTestResult a = sampleResult();
        DnsLeakTestResult b = sampleResult();
        b.dnsServers = QList<DnsServer>{germanServer()};  // an equal list built apart
        QCOMPARE(a, b);
        // Equal records have to hash alike, or a hash container would treat them as different
        // keys.
        QCOMPARE(qHash(a), qHash(b));
        // copyWith() changes a copy and leaves a as it was, since a is compared with b again
        // below. Clearing one provider deep in the list is enough to make the results differ.
        QVERIFY(a != a.copyWith([](DnsLeakTestResult& r) { r.dnsServers[0].provider.reset(); }));
        // The list is not compared as a set: the same server twice is not equal to the same server
        // once.
        QVERIFY(a != a.copyWith([](DnsLeakTestResult& r) { r.dnsServers.append(germanServer()); }));

        QCOMPARE(DnsLeakTestState::loading(), DnsLeakTestState::loading());
        QCOMPARE(DnsLeakTestState(), DnsLeakTestState::initial());
        QVERIFY(DnsLeakTestState::initial() != DnsLeakTestState::loading());
        QCOMPARE(DnsLeakTestState::success(a), DnsLeakTestState::success(b));
        QCOMPARE(qHash(DnsLeakTestState::success(a)), qHash(DnsLeakTestState::success(b)));
        // The code is part of the state's value, so a change from one failure to another counts as
        // a change of state.
        QVERIFY(DnsLeakTestState::error(QStringLiteral("network")) != DnsLeakTestState::error(QStringLiteral("incomplete")));
    }

    void printedForms()
    {
        const DnsServer bare{QStringLiteral("198.51.100.53"), QStringLiteral("France"), std::nullopt, std::nullopt, false};
        // Missing optionals are printed as null, not skipped.
        QCOMPARE(bare.toString(), QStringLiteral("DnsServer(ip: 198.51.100.53, country: France, countryCode: null, "
                                                 "provider: null, isVpn: false)"));
        // The server's form is nested in the result's, and this text is used again below inside
        // the success state's form.
        const QString result = QStringLiteral(
            "DnsLeakTestResult(isLeak: false, dnsServers: [DnsServer(ip: 198.51.100.53, country: Germany, "
            "countryCode: DE, provider: Example Net, isVpn: true)], userIp: 203.0.113.24, userCountry: Germany, "
            "testTime: 2024-03-05T14:07:09.042)");
        QCOMPARE(sampleResult().toString(), result);
        QCOMPARE(DnsLeakTestState::initial().toString(), QStringLiteral("DnsLeakTestState.initial()"));
        QCOMPARE(DnsLeakTestState::loading().toString(), QStringLiteral("DnsLeakTestState.loading()"));
        QCOMPARE(DnsLeakTestState::success(sampleResult()).toString(),
                 QStringLiteral("DnsLeakTestState.success(result: ") + result + u')');
        QCOMPARE(DnsLeakTestState::error(QStringLiteral("network")).toString(),
                 QStringLiteral("DnsLeakTestState.error(message: network)"));
    }

    void json()
    {
        // Comparing the dumped text checks the order of the keys as well as the values, so
        // reordering them in toJson() fails here.
        QCOMPARE(QString::fromStdString(sampleResult().toJson().dump()),
                 QStringLiteral(R"({"isLeak":false,"dnsServers":[{"ip":"198.51.100.53","country":"Germany",)"
                                R"("countryCode":"DE","provider":"Example Net","isVpn":true}],"userIp":"203.0.113.24",)"
                                R"("userCountry":"Germany","testTime":"2024-03-05T14:07:09.042"})"));
        const DnsServer bare{QStringLiteral("::1"), QStringLiteral("France"), std::nullopt, std::nullopt, false};
        // Missing optionals stay in the JSON as null, so a bare server has the same five keys as a
        // full one.
        QCOMPARE(QString::fromStdString(bare.toJson().dump()),
                 QStringLiteral(R"({"ip":"::1","country":"France","countryCode":null,"provider":null,"isVpn":false})"));
    }
};

// Nothing here opens a window, so a core application without GUI support is enough.
QTEST_GUILESS_MAIN(TstRecords)
#include "tst_records.moc"
