#pragma once
// The one error of an HTTP engine, told apart by kind.

#include "foundation/utils/result.h"
#include "vpn_core/core/http_client/http_response.h"

#include <optional>

namespace qel {

class HttpError : public QelError {
public:
    enum class Kind {
        ConnectionTimeout,
        SendTimeout,
        ReceiveTimeout,
        BadCertificate,
        BadResponse,  // a status outside the accepted range
        ConnectionError,
        Cancel,
        Unknown,
    };

    HttpError(Kind kind, const QString& message, std::optional<HttpResponse> response = std::nullopt,
              std::optional<int> osError = std::nullopt);

    Kind kind() const { return m_kind; }
    // The answer when one arrived (always for BadResponse).
    const std::optional<HttpResponse>& response() const { return m_response; }
    std::optional<int> status() const;
    std::optional<int> osError() const { return m_osError; }
    // A stable name of the kind, used where an error's type is reported.
    QString typeName() const;
    static QString kindName(Kind kind);

private:
    Kind m_kind;
    std::optional<HttpResponse> m_response;
    std::optional<int> m_osError;
};

}  // namespace qel
