#pragma once
// A legal agreement as the service gives it: an HTML text or an address.

#include "core/api/api_readers.h"
#include "foundation/model/record.h"

#include <optional>

namespace qel {

struct AgreementDocument {
    std::optional<QString> html;
    std::optional<QString> url;
    QEL_RECORD(AgreementDocument, html, url)
};

namespace app_links {

// A text with any non-blank character, or the first of "content_html",
// "content", "html", "value", "body" that is one (unchanged); else none.
std::optional<QString> agreementHtml(const api::Json& data);
// The HTML when there is one, else an http or https "url" in normal form;
// anything else is none.
std::optional<AgreementDocument> agreementDoc(const api::Json& data);

}  // namespace app_links

namespace ApiPaths {
// "/api/agreement/<type>/<key>".
QString agreement(const QString& type, const QString& appKey);
}

}  // namespace qel
