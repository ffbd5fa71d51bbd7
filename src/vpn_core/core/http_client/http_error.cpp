/*
 * Carries a failure's kind, message and, when one arrived, the answer, and turns the kind into
 * text for reports.
 */
#include "vpn_core/core/http_client/http_error.h"

namespace qel {

HttpError::HttpError(Kind kind, const QString& message, std::optional<HttpResponse> response,
                     std::optional<int> osError)
    : QelError(message), m_kind(kind), m_response(std::move(response)), m_osError(osError)
{
}

// A stored answer with status 0 never got a status line, so it counts as having no status, just
// like a missing answer.
std::optional<int> HttpError::status() const
{
    if (m_response && m_response->status > 0)
        return m_response->status;
    return std::nullopt;
}

QString HttpError::kindName(Kind kind)
{
    switch (kind) {
    case Kind::ConnectionTimeout: return QStringLiteral("ConnectionTimeout");
    case Kind::SendTimeout: return QStringLiteral("SendTimeout");
    case Kind::ReceiveTimeout: return QStringLiteral("ReceiveTimeout");
    case Kind::BadCertificate: return QStringLiteral("BadCertificate");
    case Kind::BadResponse: return QStringLiteral("BadResponse");
    case Kind::ConnectionError: return QStringLiteral("ConnectionError");
    case Kind::Cancel: return QStringLiteral("Cancel");
    case Kind::Unknown: return QStringLiteral("Unknown");
    }
    // Reached only by a value outside the enumeration, which gives an empty name.
    return {};
}

// Joins the prefix and the kind, for example "HttpError.Cancel".
QString HttpError::typeName() const
{
    return QStringLiteral("HttpError.") + kindName(m_kind);
}

}  // namespace qel
