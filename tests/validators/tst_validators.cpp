/*
 * Checks the client's small value helpers, from number ranges and seconds to ports, addresses,
 * e-mail and phone numbers and country names, against tables of input and expected result. A
 * function ending in _data fills the rows, and Qt Test runs the function of the same name once for
 * each of them. The tests share no state, so they do not depend on their order. Many rows sit at
 * the edge of a rule, with the last value taken close to the first one refused.
 */
#include "vpn_core/utils/country_name_mapper.h"
#include "vpn_core/utils/interval_in_seconds_converter.h"
#include "vpn_core/utils/log_level.h"
#include "vpn_core/utils/optional_range.h"
#include "vpn_core/utils/region.h"
#include "vpn_core/utils/validators.h"

#include <QtTest>

using namespace qel;
using namespace std::chrono_literals;

// Declared by its own name: a unit of tests hoists this line above the
// file, where a local alias is not known yet.
Q_DECLARE_METATYPE(std::optional<int>)
using OptInt = std::optional<int>;

class ValidatorsTest : public QObject {
    Q_OBJECT
private slots:
    // The "error" column picks the branch in rangeParse: empty compares min and max, "format"
    // expects a FormatError, and other text expects a QelError with that message. Where an error
    // is expected, min and max are not looked at.
    void rangeParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allowEmpty");
        QTest::addColumn<OptInt>("min");
        QTest::addColumn<OptInt>("max");
        QTest::addColumn<QString>("error");  // "format", or the message of a general error
        QTest::newRow("both ends") << "10-30" << false << OptInt(10) << OptInt(30) << "";
        QTest::newRow("min only") << "10" << false << OptInt(10) << OptInt() << "";
        // The ends are taken as written, not sorted.
        QTest::newRow("reversed kept") << "30-10" << false << OptInt(30) << OptInt(10) << "";
        QTest::newRow("empty allowed") << "" << true << OptInt() << OptInt() << "";
        QTest::newRow("empty refused") << "" << false << OptInt() << OptInt() << "format";
        QTest::newRow("leading dash") << "-5" << false << OptInt() << OptInt() << "format";
        // allowEmpty lets the whole text be empty, not one end of it.
        QTest::newRow("missing max") << "5-" << true << OptInt() << OptInt() << "format";
        QTest::newRow("not a number") << "a-3" << false << OptInt() << OptInt() << "format";
        // More than a 32-bit int holds (2147483647), so it is refused and not wrapped.
        QTest::newRow("too big") << "99999999999" << false << OptInt() << OptInt() << "format";
        QTest::newRow("three parts") << "1-2-3" << false << OptInt() << OptInt() << "Invalid range: 1-2-3";
    }
    void rangeParse()
    {
        QFETCH(QString, text);
        QFETCH(bool, allowEmpty);
        QFETCH(OptInt, min);
        QFETCH(OptInt, max);
        QFETCH(QString, error);
        if (error == "format") {
            QVERIFY_THROWS_EXCEPTION(FormatError, OptionalRange::parse(text, allowEmpty));
        } else if (!error.isEmpty()) {
            // Catch clauses are tried in order, so a FormatError stops at the first one even if it
            // is also a QelError; the two kinds of error stay apart.
            try {
                OptionalRange::parse(text, allowEmpty);
                QFAIL("no error");
            } catch (const FormatError&) {
                QFAIL("a format error instead of a general one");
            } catch (const QelError& e) {
                QCOMPARE(e.message(), error);
            }
        } else {
            // The extra parentheses keep the macro from splitting its arguments at the comma in
            // the braces.
            QCOMPARE(OptionalRange::parse(text, allowEmpty), (OptionalRange{min, max}));
        }
    }

    void rangeFormat_data()
    {
        QTest::addColumn<OptInt>("min");
        QTest::addColumn<OptInt>("max");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("printed");
        QTest::newRow("both") << OptInt(10) << OptInt(30) << "10-30" << "OptionalRange(min: 10, max: 30)";
        QTest::newRow("min") << OptInt(10) << OptInt() << "10" << "OptionalRange(min: 10, max: null)";
        // The text does not say which end it came from: "30" here would read back as min, as
        // rangeValueSemantics shows.
        QTest::newRow("max") << OptInt() << OptInt(30) << "30" << "OptionalRange(min: null, max: 30)";
        QTest::newRow("none") << OptInt() << OptInt() << "" << "OptionalRange(min: null, max: null)";
    }
    void rangeFormat()
    {
        QFETCH(OptInt, min);
        QFETCH(OptInt, max);
        QFETCH(QString, text);
        QFETCH(QString, printed);
        const OptionalRange range{min, max};
        QCOMPARE(range.format(), text);
        QCOMPARE(range.toString(), printed);
        // JSON carries the same text as format, so an empty range is written as "" and not as
        // null.
        QCOMPARE(OptionalRangeJsonConverter::toJson(range), Json(text.toStdString()));
    }

    void rangeValueSemantics()
    {
        QCOMPARE(OptionalRange::parse("30"), (OptionalRange{30, std::nullopt}));  // max-only text reads back as min
        QCOMPARE(qHash(OptionalRange{1, 2}), qHash(OptionalRange{1, 2}));
        // Both format as "1", yet they are different ranges: equality looks at the ends, not at
        // the text.
        QVERIFY((OptionalRange{1, std::nullopt} != OptionalRange{std::nullopt, 1}));
        QCOMPARE(kEmptyRange, OptionalRange::parse("", true));
    }

    void intervalConverter()
    {
        // Part seconds are cut towards zero: 1500 ms gives 1, and -1500 ms gives -1 where rounding
        // down would give -2.
        QCOMPARE(IntervalInSecondsConverter::toJson(1500ms), Json(1));
        QCOMPARE(IntervalInSecondsConverter::toJson(-1500ms), Json(-1));
        QCOMPARE(IntervalInSecondsConverter::fromJson(Json(600)), std::chrono::milliseconds(10min));
        // Reading is strict: neither a fraction nor a number in text form is converted.
        QVERIFY_THROWS_EXCEPTION(FormatError, IntervalInSecondsConverter::fromJson(Json(1.5)));
        QVERIFY_THROWS_EXCEPTION(FormatError, IntervalInSecondsConverter::fromJson(Json("600")));
    }

    void enumerationNames()
    {
        QCOMPARE(printedForm(Region::other), QStringLiteral("Region.other"));
        QCOMPARE(regionFromName("af"), std::optional(Region::af));
        // Names are matched with their case, and an unknown one gives nullopt instead of a
        // fallback such as Region::other.
        QCOMPARE(regionFromName("AF"), std::nullopt);
        QCOMPARE(printedForm(LogLevel::warn), QStringLiteral("LogLevel.warn"));
        QCOMPARE(logLevelFromName("panic"), std::optional(LogLevel::panic));
        QCOMPARE(logLevelFromName("warning"), std::nullopt);
    }

    void port_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("lowest") << "1" << true;
        QTest::newRow("four digits") << "9999" << true;
        QTest::newRow("highest") << "65535" << true;
        // Inside the range although its last digit is above the 5 of 65535, a value that a check
        // digit by digit can easily lose.
        QTest::newRow("65529") << "65529" << true;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("too high") << "65536" << false;
        QTest::newRow("far too high") << "70000" << false;
        QTest::newRow("leading zero") << "080" << false;
        QTest::newRow("sign") << "+80" << false;
        QTest::newRow("negative") << "-1" << false;
        QTest::newRow("blank in front") << " 80" << false;
        // In a regular expression "$" also matches before a final line feed, so a pattern ended by
        // it alone would take this text.
        QTest::newRow("trailing line feed") << "80\n" << false;
        QTest::newRow("empty") << "" << false;
    }
    void port()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(isPort(text), valid);
    }

    void url_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("https") << "https://example.com/sub?x=1" << true;
        QTest::newRow("upper case") << "HTTPS://EXAMPLE.COM/Path" << true;
        QTest::newRow("surrounding blanks") << "  http://example.com  " << true;
        QTest::newRow("ftp with user") << "ftp://user:pw@files.example.org" << true;
        QTest::newRow("no scheme, slashes") << "//example.com" << true;
        QTest::newRow("no slashes") << "example.com" << false;
        QTest::newRow("other scheme") << "ws://example.com" << false;
        QTest::newRow("private 10") << "http://10.1.2.3" << false;
        QTest::newRow("loopback") << "http://127.0.0.1" << false;
        QTest::newRow("link-local") << "http://169.254.1.1" << false;
        QTest::newRow("private 192.168") << "http://192.168.1.1" << false;
        QTest::newRow("private 172.16") << "http://172.16.0.1" << false;
        QTest::newRow("private 172.31") << "http://172.31.255.1" << false;
        // The private block ends at 172.31, so 172.32 is the first public one after it.
        QTest::newRow("public 172.32") << "http://172.32.0.1" << true;
        QTest::newRow("public with port") << "http://8.8.8.8:53" << true;
        QTest::newRow("last octet 255") << "http://8.8.8.255" << false;
        QTest::newRow("first octet 224") << "http://224.1.1.1" << false;
        QTest::newRow("single label") << "http://localhost" << false;
        // Ports in an address need at least two digits: 53 above passes, 8 does not.
        QTest::newRow("one-digit port") << "http://example.com:8" << false;
        QTest::newRow("six-digit port") << "http://example.com:123456" << false;
        QTest::newRow("final dot") << "http://example.com./" << true;
        QTest::newRow("unicode host") << "http://пример.рф" << true;
        QTest::newRow("blank in path") << "http://example.com/a b" << false;
        // Built from its code, as a no-break space in the source would look like a plain blank.
        QTest::newRow("no-break space in path") << QString("http://example.com/a") + QChar(0x00a0) + "b" << false;
        QTest::newRow("inner line feed") << "http://example.com\nx" << false;
        // The limit for one host label is 64 characters here; the next row goes one over it.
        QTest::newRow("label of 64") << "http://" + QString(64, 'a') + ".com" << true;
        QTest::newRow("label of 65") << "http://" + QString(65, 'a') + ".com" << false;
        QTest::newRow("dash inside label") << "http://my-host.example.com" << true;
        QTest::newRow("dash at label end") << "http://host-.example.com" << false;
    }
    void url()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(isUrl(text), valid);
    }

    void email_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "a.b+c@mail.example.com" << true;
        QTest::newRow("two-letter tld") << "a@b.io" << true;
        QTest::newRow("one-letter tld") << "a@b.c" << false;
        QTest::newRow("no at") << "a.example.com" << false;
        QTest::newRow("blank") << "a b@c.de" << false;
        QTest::newRow("trailing line feed") << "a@b.io\n" << false;
        QTest::newRow("empty") << "" << false;
    }
    void email()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(Validators::isValidEmail(text), valid);
        // The flag picks the rule: false tests for an e-mail address, true, as in phone, for a
        // phone number.
        QCOMPARE(Validators::isValidIdentifier(text, false), valid);
    }

    void phone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("eleven from 1") << "13812345678" << true;
        QTest::newRow("eleven from 2") << "23812345678" << false;
        QTest::newRow("ten") << "1381234567" << false;
        QTest::newRow("twelve") << "138123456789" << false;
        QTest::newRow("trailing line feed") << "13812345678\n" << false;
        // Eleven digits starting with 1, but ten of them outside ASCII; a digit test that follows
        // Unicode, as QChar::isDigit does, would accept them.
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("1٣٨١٢٣٤٥٦٧٨") << false;
        QTest::newRow("empty") << "" << false;
    }
    void phone()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(Validators::isValidPhone(text), valid);
        QCOMPARE(Validators::isValidIdentifier(text, true), valid);
    }

    void countryNames_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("upper") << "US" << "United States";
        QTest::newRow("lower") << "us" << "United States";
        QTest::newRow("long name") << "ae" << "United Arab Emirates";
        QTest::newRow("last of table") << "il" << "Israel";
        // An unknown code comes back in upper case instead of a name, so the caller has something
        // to show; an empty one stays empty.
        QTest::newRow("unknown") << "xx" << "XX";
        QTest::newRow("empty") << "" << "";
    }
    void countryNames()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QCOMPARE(CountryNameMapper::getEnglishName(code), name);
    }
};

QTEST_GUILESS_MAIN(ValidatorsTest)
#include "tst_validators.moc"
