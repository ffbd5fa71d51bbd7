/*
 * Turns a loosely shaped service answer into one agreement document, preferring HTML text over an
 * address.
 */
#include "core/links/agreement_document.h"

#include "core/links/link_schemes.h"

#include <QUrl>

namespace qel {

namespace {

std::optional<QString> nonBlankText(const api::Json* value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    // Trimming serves only the blank test; the text is returned with its own spacing.
    const QString text = api::string(value);
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

}  // namespace

namespace app_links {

std::optional<QString> agreementHtml(const api::Json& data)
{
    if (data.is_string())
        return nonBlankText(&data);
    const api::Json map = api::object(data);
    // The order decides, and blank entries are passed over: {"content": " ", "body": "<p>x</p>"}
    // gives the body.
    for (const char* key : {"content_html", "content", "html", "value", "body"}) {
        if (auto text = nonBlankText(api::member(map, key)))
            return text;
    }
    return std::nullopt;
}

std::optional<AgreementDocument> agreementDoc(const api::Json& data)
{
    if (auto html = agreementHtml(data))
        return AgreementDocument{.html = html};
    const api::Json* url = api::member(data, "url");
    if (!url || !url->is_string())
        return std::nullopt;
    // Outer spaces are removed first because strict parsing would reject them. A relative address
    // such as "/terms" parses but has no scheme, so it is refused below.
    const QUrl parsed(api::string(url).trimmed(), QUrl::StrictMode);
    if (!parsed.isValid() || !isWebScheme(parsed))
        return std::nullopt;
    return AgreementDocument{.url = parsed.toString()};
}

}  // namespace app_links

QString ApiPaths::agreement(const QString& type, const QString& appKey)
{
    return QStringLiteral("/api/agreement/") + type + u'/' + appKey;
}

}  // namespace qel
