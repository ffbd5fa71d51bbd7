/*
 * Turns pasted text into either a link to download or configuration content with a display name.
 * parse tries a plain address first and the known import links second, and gives nothing when
 * neither fits. protocol is a separate path that undoes Base64, searches the lines for a share
 * link to name the content after, and lets a name from the comment headers override it. Both paths
 * share the strict percent decoder, so a malformed escape in a decoded query parameter or fragment
 * throws.
 */
#include "vpn_core/utils/links/link_parsers.h"

#include "foundation/utils/result.h"
#include "vpn_core/utils/links/profile_parser.h"
#include "vpn_core/utils/validators.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>
#include <cctype>

namespace qel {

namespace {

struct ShareScheme {
    QStringList schemes;
    QString name;
    // False means that the text after "#" is ignored: a vmess line ending in "#Home" is still
    // named "VMess".
    bool fragmentNames;
};

const QList<ShareScheme>& shareSchemes()
{
    // Schemes must be in lower case, because protocol lowers a line's scheme before comparing.
    static const QList<ShareScheme> table{
        {{QStringLiteral("ss"), QStringLiteral("ssconf")}, QStringLiteral("Shadowsocks"), true},
        {{QStringLiteral("vmess")}, QStringLiteral("VMess"), false},
        {{QStringLiteral("vless")}, QStringLiteral("VLESS"), true},
        {{QStringLiteral("trojan")}, QStringLiteral("Trojan"), true},
        {{QStringLiteral("tuic")}, QStringLiteral("TUIC"), true},
        {{QStringLiteral("hy2"), QStringLiteral("hysteria2")}, QStringLiteral("Hysteria2"), true},
        {{QStringLiteral("hy"), QStringLiteral("hysteria")}, QStringLiteral("Hysteria"), true},
        {{QStringLiteral("ssh")}, QStringLiteral("SSH"), true},
        {{QStringLiteral("wg")}, QStringLiteral("WireGuard"), true},
        {{QStringLiteral("warp")}, QStringLiteral("Warp"), true},
    };
    return table;
}

std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    // The decoder replaces bad sequences instead of failing, so hasError has to be asked
    // afterwards. Stateless makes a sequence cut off at the end an error too, instead of holding
    // it back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The raw (still encoded) query of a URI text, without "?" and fragment.
QString rawQuery(const QString& uri)
{
    const qsizetype q = uri.indexOf(u'?');
    if (q < 0)
        return {};
    QString rest = uri.mid(q + 1);
    const qsizetype f = rest.indexOf(u'#');
    return f < 0 ? rest : rest.left(f);
}

// A query parameter decoded as form data ("+" is a blank).
std::optional<QString> queryParameter(const QString& query, const QString& key)
{
    // The first matching parameter wins. A key without "=" counts as present with an empty value,
    // which differs from the nullopt for a missing key.
    for (const QString& part : query.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        const QString rawKey = eq < 0 ? part : part.left(eq);
        const QString rawValue = eq < 0 ? QString() : part.mid(eq + 1);
        // Plus signs are replaced before the escapes are decoded, so an escaped plus survives:
        // "a+b%2Bc" becomes "a b+c".
        auto decode = [](QString s) { return decodeUriComponent(s.replace(u'+', u' ')); };
        if (decode(rawKey) == key)
            return decode(rawValue);
    }
    return std::nullopt;
}

std::optional<LinkResult> fromQuery(const QString& query)
{
    const auto url = queryParameter(query, QStringLiteral("url"));
    if (!url)
        return std::nullopt;
    return LinkResult{queryParameter(query, QStringLiteral("name")).value_or(QString()), *url};
}

}  // namespace

QString decodeUriComponent(const QString& text)
{
    QByteArray bytes;
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c != '%') {
            bytes.append(c);
            continue;
        }
        auto hex = [](char h) { return std::isxdigit(static_cast<unsigned char>(h)) != 0; };
        // Both digits must lie inside the text: "%41" passes and gives the byte for "A", while
        // "%4" throws.
        if (i + 2 >= utf8.size() || !hex(utf8[i + 1]) || !hex(utf8[i + 2]))
            throw QelError(QStringLiteral("malformed percent escape in \"%1\"").arg(text));
        bytes.append(char(utf8.mid(i + 1, 2).toInt(nullptr, 16)));
        i += 2;
    }
    // Checked only once all bytes are collected, since one character may span several escapes, as
    // "%C3%A9" does.
    auto decoded = strictUtf8(bytes);
    if (!decoded)
        throw QelError(QStringLiteral("percent escapes of \"%1\" are not UTF-8").arg(text));
    return *decoded;
}

QString safeDecodeBase64(const QString& text)
{
    static const QRegularExpression alphabet(QStringLiteral("^[A-Za-z0-9+/_-]*={0,2}$"));
    if (!alphabet.match(text).hasMatch())
        return text;
    // Text that mixes the two alphabets cannot be valid in either, so it is returned as it is.
    const bool urlSafe = text.contains(u'-') || text.contains(u'_');
    if (urlSafe && (text.contains(u'+') || text.contains(u'/')))
        return text;
    // Without the abort flag Qt skips invalid input, and ordinary text could come out as garbage.
    QByteArray::Base64Options options = QByteArray::AbortOnBase64DecodingErrors;
    options |= urlSafe ? QByteArray::Base64UrlEncoding : QByteArray::Base64Encoding;
    const auto result = QByteArray::fromBase64Encoding(text.toLatin1(), options);
    if (!result)
        return text;
    return strictUtf8(result.decoded).value_or(text);
}

std::optional<LinkResult> LinkParser::parse(const QString& text)
{
    if (auto r = simple(text))
        return r;
    return deep(text);
}

std::optional<LinkResult> LinkParser::simple(const QString& text)
{
    if (!isUrl(text))
        return std::nullopt;
    const QString trimmed = text.trimmed();
    const QUrl uri(trimmed);
    if (!uri.isValid())
        return std::nullopt;
    return LinkResult{queryParameter(rawQuery(trimmed), QStringLiteral("name")).value_or(QString()),
                      uri.toString(QUrl::FullyEncoded)};
}

std::optional<LinkResult> LinkParser::deep(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QUrl uri(trimmed);
    if (!uri.isValid() || uri.scheme().isEmpty() || uri.authority().isEmpty())
        return std::nullopt;
    const QString scheme = uri.scheme();
    // The authority includes any port or user name, so an import link carrying one matches none of
    // the cases below.
    const QString host = uri.authority(QUrl::FullyEncoded);
    const QString query = rawQuery(trimmed);
    if ((scheme == u"clash" || scheme == u"clashmeta") && host == u"install-config")
        return fromQuery(query);
    if (scheme == u"sing-box" && host == u"import-remote-profile")
        return fromQuery(query);
    if (scheme == u"corvane" && (host == u"install-config" || host == u"install-sub"))
        return fromQuery(query);
    if (scheme == u"corvane" && host == u"import") {
        // Drops the slash that starts the path. The query belongs to the inner address and is put
        // back: path "/abc" with query "a=1" gives "abc?a=1".
        QString url = uri.path(QUrl::FullyEncoded).mid(1);
        if (uri.hasQuery())
            url += u'?' + uri.query(QUrl::FullyEncoded);
        return LinkResult{uri.fragment(QUrl::FullyEncoded), url};
    }
    return std::nullopt;
}

ContentResult LinkParser::protocol(const QString& content)
{
    static const QRegularExpression schemePattern(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QString decoded = safeDecodeBase64(content);
    std::optional<QString> name;
    for (const QString& line : decoded.split(u'\n')) {
        // A share link's authority may carry characters a host may not (a
        // vmess payload), so a leading scheme is enough to take the line.
        const auto m = schemePattern.match(line);
        if (!m.hasMatch() && !QUrl(line).isValid())
            continue;
        std::optional<QString> fragment;
        // Runs before the check for an existing name, so a malformed escape throws even on a line
        // after the one that gave the name.
        if (const qsizetype hash = line.indexOf(u'#'); hash >= 0)
            fragment = decodeUriComponent(line.mid(hash + 1));
        if (name || !m.hasMatch())
            continue;
        const QString scheme = m.captured(1).toLower();
        for (const ShareScheme& s : shareSchemes()) {
            if (!s.schemes.contains(scheme))
                continue;
            // A trojan line ending in "#Home" gives "Home", and one without a fragment gives
            // "Trojan". An unknown scheme leaves the name unset, so a later line can still supply
            // it.
            name = (s.fragmentNames && fragment) ? *fragment : s.name;
            break;
        }
    }
    const QString headerName =
        ProfileParser::parse(QString(), ProfileParser::parseHeadersFromContent(content)).name;
    // "Remote Profile" counts as no name, so it does not displace one found in a share link.
    if (!headerName.isEmpty() && headerName != u"Remote Profile")
        name = headerName;
    return ContentResult{decoded, name.value_or(QStringLiteral("Unknown"))};
}

}  // namespace qel
