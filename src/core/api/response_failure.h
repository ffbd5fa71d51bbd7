#pragma once
// The failure of a service call: api (code, message) from a QelApiException,
// or unexpected (any other error and its stack trace).

#include "core/api/presentable_pair.h"

#include <QString>
#include <exception>
#include <variant>

namespace qel {

class Translations;

class ResponseFailure {
public:
    struct Api {
        int code = 0;
        QString message;
    };
    struct Unexpected {
        // The error in its printed form, and the error itself when known.
        QString error;
        QString stackTrace;
        std::exception_ptr inner;
    };

    static ResponseFailure api(int code, QString message) { return ResponseFailure(Api{code, std::move(message)}); }
    static ResponseFailure unexpected(QString error, QString stackTrace = {}, std::exception_ptr inner = {})
    {
        return ResponseFailure(Unexpected{std::move(error), std::move(stackTrace), std::move(inner)});
    }
    // The conversion of whatever is in flight; call only inside a catch block.
    static ResponseFailure fromCurrentException();

    bool isApi() const { return std::holds_alternative<Api>(m_value); }
    const Api* asApi() const { return std::get_if<Api>(&m_value); }
    const Unexpected* asUnexpected() const { return std::get_if<Unexpected>(&m_value); }

    PresentablePair present(const Translations& translations) const;
    QString toString() const;
    size_t hash() const;
    bool operator==(const ResponseFailure& other) const;

private:
    explicit ResponseFailure(std::variant<Api, Unexpected> v) : m_value(std::move(v)) {}
    std::variant<Api, Unexpected> m_value;
};

}  // namespace qel
