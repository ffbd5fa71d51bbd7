#pragma once
// The one error of the service layer: an integer code and the text shown to
// the user. Positive codes are the service's, negative ones the client's:
// -1 refused path or no network, -2 bad or undecodable answer, -3 the same
// request is running, -4 a local precondition failed, -status an HTTP failure.

#include "foundation/utils/result.h"

namespace qel {

class QelApiException : public QelError {
public:
    QelApiException(int code, const QString& message);
    int code() const { return m_code; }

    // Raised with the text of a key of the current display language.
    static QelApiException keyed(int code, const QString& key);
    static QelApiException httpFailed(int status);

private:
    int m_code;
};

// The current language's text of a plain key ("errors.requestFailed").
QString apiText(const QString& key);

// The message of a QelApiException when it is not empty, else fallback.
QString apiErrorText(const std::exception& error, const QString& fallback);

}  // namespace qel
