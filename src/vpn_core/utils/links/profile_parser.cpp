/*
 * Builds a new remote profile from an address and a map of subscription headers. The map comes
 * either from the response or from parseHeadersFromContent, which fills the same shape from
 * comment lines, so parse need not know the source. parse reads each header through one lookup
 * helper, tries several sources for the name in turn, and hands the usage header to
 * parseSubscriptionInfo before adding the two web addresses to its result. Values that cannot be
 * read mostly end in a QelError, while absent headers leave their field unset.
 */
#include "vpn_core/utils/links/profile_parser.h"

#include "foundation/utils/clock.h"
#include "foundation/utils/result.h"
#include "vpn_core/utils/links/link_parsers.h"
#include "vpn_core/utils/validators.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUuid>
#include <cmath>

namespace qel {

namespace {

// Latest instant a date can hold (100,000,000 days after the epoch).
constexpr qint64 kMaxDateSeconds = 8'640'000'000'000LL;

// A repeated header gives the same nullopt as an absent one, so parse moves on to its next source
// instead of picking one of the values.
std::optional<QString> single(const SubscriptionHeaders& headers, const QString& name)
{
    const auto it = headers.constFind(name);
    if (it == headers.constEnd() || it->size() != 1)
        return std::nullopt;
    return it->first();
}

QString decodeBase64Title(const QString& encoded)
{
    // Without the abort option Qt skips characters outside the alphabet and would return a garbled
    // title. toLatin1 turns characters beyond Latin-1 into "?", which is rejected here as well.
    const auto bytes = QByteArray::fromBase64Encoding(encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        throw QelError(QStringLiteral("profile title is not valid Base64"));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works lazily: the conversion to QString is what runs it, so the type must be
    // spelled out and hasError asked only afterwards. Stateless makes a sequence cut off at the
    // end count as an error.
    QString text = decoder(bytes.decoded);
    if (decoder.hasError())
        throw QelError(QStringLiteral("profile title is not valid UTF-8"));
    return text;
}

// Accepts whole numbers and, failing that, reals cut towards zero: "12.9" gives 12 and "1e3" gives
// 1000.
std::optional<qint64> readNumber(const QString& text)
{
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok);
    if (ok)
        return whole;
    const double real = text.toDouble(&ok);
    // The bound lies just below 2^63 (about 9.223e18), because casting a larger double to qint64
    // is undefined. "inf" and "nan" parse as doubles and are turned away by isfinite.
    if (ok && std::isfinite(real) && std::abs(real) < 9.2e18)
        return qint64(std::trunc(real));
    return std::nullopt;
}

}  // namespace

const QStringList& ProfileParser::subscriptionHeaderNames()
{
    static const QStringList names{QStringLiteral("profile-title"),         QStringLiteral("content-disposition"),
                                   QStringLiteral("subscription-userinfo"), QStringLiteral("profile-update-interval"),
                                   QStringLiteral("support-url"),           QStringLiteral("profile-web-page-url")};
    return names;
}

RemoteProfileEntity ProfileParser::parse(const QString& url, const SubscriptionHeaders& headers)
{
    QString name;
    if (const auto title = single(headers, QStringLiteral("profile-title"))) {
        static const QString prefix = QStringLiteral("base64:");
        name = title->startsWith(prefix) ? decodeBase64Title(title->mid(prefix.size())) : title->trimmed();
    }
    // Each further source is tried only while the name is still empty, so the order of these
    // blocks is the order of preference: title, file name, fragment, last path segment.
    if (name.isEmpty()) {
        if (const auto disposition = single(headers, QStringLiteral("content-disposition"))) {
            // Only the quoted form matches; filename="" captures an empty name and lets the search
            // go on.
            static const QRegularExpression fileName(QStringLiteral("filename=\"([^\"]*)\""));
            if (const auto m = fileName.match(*disposition); m.hasMatch())
                name = m.captured(1);
        }
    }
    if (name.isEmpty()) {
        if (const qsizetype hash = url.indexOf(u'#'); hash >= 0)
            name = url.mid(hash + 1);
    }
    if (name.isEmpty()) {
        // The tail pattern also takes whatever follows the extension, line feeds included:
        // "home.yaml?x=1" becomes "home". A segment without one of these extensions is kept whole.
        static const QRegularExpression extension(QStringLiteral("\\.(json|yaml|yml|txt)[\\s\\S]*"));
        name = url.split(u'/').last();
        if (const auto m = extension.match(name); m.hasMatch())
            name.remove(m.capturedStart(), m.capturedLength());
    }
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Remote Profile");

    std::optional<ProfileOptions> options;
    if (const auto interval = single(headers, QStringLiteral("profile-update-interval"))) {
        bool ok = false;
        // Stricter than readNumber: "12" becomes 43200 seconds, but "1.5" throws.
        const qint64 hours = interval->toLongLong(&ok);
        if (!ok)
            throw QelError(QStringLiteral("profile-update-interval is not a whole number: %1").arg(*interval));
        options = ProfileOptions{TimeSpan::fromSeconds(hours * 3600)};
    }

    std::optional<SubscriptionInfo> subInfo;
    if (const auto userInfo = single(headers, QStringLiteral("subscription-userinfo")))
        subInfo = parseSubscriptionInfo(*userInfo);
    // The addresses are stored inside the usage record, so they are dropped when there is none.
    // One that fails isUrl is skipped without an error.
    if (subInfo) {
        if (const auto page = single(headers, QStringLiteral("profile-web-page-url")); page && isUrl(*page))
            subInfo->webPageUrl = *page;
        if (const auto support = single(headers, QStringLiteral("support-url")); support && isUrl(*support))
            subInfo->supportUrl = *support;
    }

    return RemoteProfileEntity{QUuid::createUuid().toString(QUuid::WithoutBraces),
                               false,
                               name,
                               url,
                               Clock::instance().now(),
                               options,
                               subInfo};
}

std::optional<SubscriptionInfo> ProfileParser::parseSubscriptionInfo(const QString& text)
{
    QMap<QString, std::optional<qint64>> values;
    for (const QString& part : text.split(u';')) {
        const QStringList pieces = part.split(u'=');
        if (pieces.size() < 2)
            throw QelError(QStringLiteral("subscription-userinfo part without \"=\": %1").arg(part));
        // An unreadable number is stored as nullopt under its key, which keeps "present but
        // unreadable" apart from "absent" for the checks below. A repeated key overwrites the
        // earlier value.
        values[pieces[0].trimmed()] = readNumber(pieces[1].trimmed());
    }
    const auto upload = values.value(QStringLiteral("upload"));
    const auto download = values.value(QStringLiteral("download"));
    // Upload and download need a readable number, total and expire only need to be present. With
    // "upload=1;download=2;total=;expire=0" both fall to 0 and become the unlimited and no-expiry
    // constants.
    if (!upload || !download || !values.contains(QStringLiteral("total")) ||
        !values.contains(QStringLiteral("expire")))
        return std::nullopt;
    qint64 total = values.value(QStringLiteral("total")).value_or(0);
    if (total == 0)
        total = kUnlimitedTotal;
    qint64 expire = values.value(QStringLiteral("expire")).value_or(0);
    if (expire == 0)
        expire = kNoExpirySeconds;
    // Checked after the no-expiry value is put in, which lies well inside the range and passes.
    if (expire > kMaxDateSeconds || expire < -kMaxDateSeconds)
        throw QelError(QStringLiteral("subscription expiry out of range: %1").arg(expire));
    return SubscriptionInfo{*upload, *download, total, QDateTime::fromSecsSinceEpoch(expire), std::nullopt,
                            std::nullopt};
}

SubscriptionHeaders ProfileParser::parseHeadersFromContent(const QString& text)
{
    static const QRegularExpression commentMark(QStringLiteral("^#|//"));
    SubscriptionHeaders headers;
    const QStringList lines = safeDecodeBase64(text).split(u'\n');
    for (qsizetype i = 0; i < std::min<qsizetype>(lines.size(), 10); ++i) {
        const QString& line = lines[i];
        if (!line.startsWith(u'#') && !line.startsWith(QStringLiteral("//")))
            continue;
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        QString name = line.left(colon);
        // The line is known to start with a mark, so the first match is that mark, and only this
        // one is removed.
        if (const auto m = commentMark.match(name); m.hasMatch())
            name.remove(m.capturedStart(), m.capturedLength());
        name = name.trimmed().toLower();
        // Cutting at the first colon keeps later ones, such as those in an address. Trimming also
        // drops the carriage return of CRLF text.
        const QString value = line.mid(colon + 1).trimmed();
        if (headers.contains(name))
            continue;
        // An empty value is not stored, so a later line with the same name can still supply it.
        // The one-element list is what parse accepts as a single value.
        if (subscriptionHeaderNames().contains(name) && !value.isEmpty())
            headers.insert(name, {value});
    }
    return headers;
}

}  // namespace qel
