/*
 * Runs import links, subscription content and base64 text through LinkParser::parse,
 * LinkParser::protocol and safeDecodeBase64 and compares the outcome with literal expectations. Qt
 * Test pairs each test slot with the slot of the same name ending in _data: that one declares
 * typed columns and adds rows, and the test slot runs once per row and fetches the columns by
 * name. A new case is therefore one more row, with its values in column order. No state passes
 * from row to row, so their order does not matter. Refused content is tested apart from readable
 * content, because protocol reports it by throwing rather than by its result.
 */
#include "foundation/utils/result.h"
#include "vpn_core/utils/links/link_parsers.h"

#include <QtTest>

using namespace qel;

namespace {
// Base64 works on bytes, so the text becomes UTF-8 first. The encoded form is plain ASCII, which
// makes the Latin-1 conversion back lossless.
QString b64(const QString& text) { return QString::fromLatin1(text.toUtf8().toBase64()); }
}  // namespace

class TstLinkParsers : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        // Rows that are not recognised carry an empty name and url only to fill the columns;
        // parse() compares those two for recognised input alone.
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("recognised");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");

        // The name is read out of the query with + as a blank, but the address keeps its whole
        // query, the name parameter included.
        QTest::newRow("web address with name") << "https://sub.example.com/s?token=1&name=My+Sub" << true << "My Sub"
                                               << "https://sub.example.com/s?token=1&name=My+Sub";
        // Blanks around the address are cut, and a missing name is an empty text, not a refusal.
        QTest::newRow("web address without name") << "  https://sub.example.com/p.json  " << true << ""
                                                  << "https://sub.example.com/p.json";
        QTest::newRow("configuration json") << R"({"outbounds": []})" << false << "" << "";
        // The url parameter is percent-decoded, so %3Fx%3D1 ends up as ?x=1. The fragment #n does
        // not become the name here, unlike in the corvane import form below.
        QTest::newRow("sing-box import") << "sing-box://import-remote-profile?url=https%3A%2F%2Fa.example.com%2Fs%3Fx%3D1#n"
                                         << true << "" << "https://a.example.com/s?x=1";
        QTest::newRow("sing-box import with name")
            << "sing-box://import-remote-profile?url=https%3A%2F%2Fa.example.com%2Fs&name=Work%20Sub" << true
            << "Work Sub" << "https://a.example.com/s";
        QTest::newRow("sing-box import without url") << "sing-box://import-remote-profile?name=x" << false << "" << "";
        // A known scheme is not enough: with another authority even a well-formed url parameter is
        // refused.
        QTest::newRow("sing-box other authority") << "sing-box://import?url=https%3A%2F%2Fa.example.com" << false << ""
                                                  << "";
        QTest::newRow("clash install") << "clash://install-config?url=https%3A%2F%2Fc.example.com%2Fc.yaml&name=C"
                                       << true << "C" << "https://c.example.com/c.yaml";
        QTest::newRow("clashmeta install") << "clashmeta://install-config?url=https%3A%2F%2Fc.example.com" << true << ""
                                           << "https://c.example.com";
        QTest::newRow("clash other authority") << "clash://install?url=https%3A%2F%2Fc.example.com" << false << ""
                                               << "";
        QTest::newRow("corvane install-sub") << "corvane://install-sub?url=https%3A%2F%2Fq.example.com%2Fs" << true << ""
                                             << "https://q.example.com/s";
        // This form carries the address unencoded after import/. Its query stays with the address,
        // while the fragment is cut off and becomes the name.
        QTest::newRow("corvane import with query and fragment")
            << "corvane://import/https://q.example.com/sub?token=abc#Home" << true << "Home"
            << "https://q.example.com/sub?token=abc";
        QTest::newRow("corvane import plain") << "corvane://import/https://q.example.com/sub" << true << ""
                                              << "https://q.example.com/sub";
        // A single server's link is no import link; protocol() is the function that reads such
        // schemes.
        QTest::newRow("unknown scheme") << "vless://uuid@host.example.com:443#x" << false << "" << "";
        QTest::newRow("no authority") << "mailto:someone" << false << "" << "";
    }
    void parse()
    {
        QFETCH(QString, input);
        QFETCH(bool, recognised);
        QFETCH(QString, name);
        QFETCH(QString, url);
        const auto result = LinkParser::parse(input);
        QCOMPARE(result.has_value(), recognised);
        // A refused input holds neither name nor url, so they are read only behind this check.
        if (result) {
            QCOMPARE(result->name, name);
            QCOMPARE(result->url, url);
        }
    }

    void protocol_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("decoded");
        QTest::addColumn<QString>("name");

        const QString json = QStringLiteral("{\n  \"outbounds\": [{\"type\": \"direct\"}]\n}");
        // With neither a title comment nor a link line, the name falls back to Unknown.
        QTest::newRow("json unchanged") << json << json << "Unknown";
        const QString vless = QStringLiteral("vless://id@h.example.com:443?security=tls#My%20Node\ntrojan://p@t.example.com:443#T");
        // The first link names the content: My%20Node is decoded to My Node, and the T of the
        // second line is not used.
        QTest::newRow("base64 vless with fragment") << b64(vless) << vless << "My Node";
        // For vmess the protocol's label is the name, even though a fragment is there.
        QTest::newRow("vmess ignores fragment") << "vmess://eyJ2IjoyfQ==#Named" << "vmess://eyJ2IjoyfQ==#Named"
                                                << "VMess";
        // A # with nothing behind it still counts as a name, so the search stops at an empty text
        // and does not go on to T.
        QTest::newRow("empty fragment is an empty name") << "ss://abc@h.example.com:1#\ntrojan://p@t.example.com:1#T"
                                                         << "ss://abc@h.example.com:1#\ntrojan://p@t.example.com:1#T"
                                                         << "";
        // Lines with an unknown scheme are passed over; a known one without a fragment gives its
        // label.
        QTest::newRow("unknown scheme then trojan") << "foo://x\ntrojan://p@t.example.com:1"
                                                    << "foo://x\ntrojan://p@t.example.com:1" << "Trojan";
        // Unlike the name parameter in parse(), a fragment keeps its +, while %C3%A9 is read as
        // the UTF-8 bytes of é.
        QTest::newRow("fragment plus stays plus") << "hy2://a@h.example.com:1#A+B%C3%A9" << "hy2://a@h.example.com:1#A+B%C3%A9"
                                                  << "A+Bé";
        QTest::newRow("hysteria, wg, warp") << "hysteria://h\nwg://w" << "hysteria://h\nwg://w" << "Hysteria";
        QTest::newRow("comment title wins") << "#profile-title: Office\nss://abc@h.example.com:1#Node"
                                            << "#profile-title: Office\nss://abc@h.example.com:1#Node" << "Office";
        // Two layers: the content as a whole is decoded, but the title inside it is decoded for
        // the name only and stays encoded in the returned content.
        QTest::newRow("comment title in base64") << b64("//profile-title: base64:" + b64("Ünïcode") + "\n{}")
                                                 << "//profile-title: base64:" + b64("Ünïcode") + "\n{}" << "Ünïcode";
    }
    void protocol()
    {
        QFETCH(QString, content);
        QFETCH(QString, decoded);
        QFETCH(QString, name);
        const ContentResult result = LinkParser::protocol(content);
        QCOMPARE(result.content, decoded);
        QCOMPARE(result.name, name);
    }

    void protocolRefusesUnreadableInput_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("malformed escape in a fragment") << "trojan://p@t.example.com:1#bad%zz";
        // The escape is well formed, but the byte FF cannot occur in UTF-8.
        QTest::newRow("escape that is not UTF-8") << "trojan://p@t.example.com:1#%FF";
        QTest::newRow("unreadable usage header") << "#subscription-userinfo: upload\n{}";
    }
    void protocolRefusesUnreadableInput()
    {
        QFETCH(QString, content);
        QVERIFY_THROWS_EXCEPTION(QelError, LinkParser::protocol(content));
    }

    void safeDecode_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("standard alphabet") << b64("héllo?>") << "héllo?>";
        QTest::newRow("url-safe alphabet") << b64("héllo?>").replace('+', '-').replace('/', '_') << "héllo?>";
        QTest::newRow("not base64") << "{\"a\": 1}" << "{\"a\": 1}";
        // These bytes encode to //79, which is valid base64. The decoded bytes are not UTF-8, so
        // the input comes back as it was.
        QTest::newRow("base64 of non UTF-8") << QString::fromLatin1(QByteArray("\xff\xfe\xfd").toBase64())
                                             << QString::fromLatin1(QByteArray("\xff\xfe\xfd").toBase64());
    }
    void safeDecode()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QCOMPARE(safeDecodeBase64(input), output);
    }
};

QTEST_GUILESS_MAIN(TstLinkParsers)
#include "tst_link_parsers.moc"
