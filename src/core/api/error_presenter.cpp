/*
 * Reduces errors of many types to a translated kind and an optional detail. The overloads feed one
 * another: a failure is unwrapped, a stored exception is rethrown to learn its type, and what has
 * no presenter of its own ends as plain text under the "unexpected" title.
 */
#include "core/api/error_presenter.h"

#include "core/api/response_failure.h"
#include "gen/translations.h"
#include "vpn_core/core/http_client/http_error.h"

namespace qel {

PresentablePair ErrorPresenter::errorToPair(const ResponseFailure& failure) const
{
    if (const auto* u = failure.asUnexpected()) {
        // The inner error is preferred, as the more specific cause; the outer one is shown only
        // when there is none.
        if (u->inner)
            return errorToPair(u->inner);
        return errorToPair(u->error);
    }
    return failure.present(m_t);
}

PresentablePair ErrorPresenter::errorToPair(const std::exception_ptr& error) const
{
    try {
        // Rethrowing is the only way to reach the object behind an exception_ptr; the pointer must
        // not be null.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorToPair(e);
    } catch (const ResponseFailure& f) {
        return errorToPair(f);
    } catch (const QString& s) {
        return errorToPair(s);
    } catch (...) {
        return errorToPair(QStringLiteral("unknown error"));
    }
}

PresentablePair ErrorPresenter::errorToPair(const std::exception& error) const
{
    if (const auto* http = dynamic_cast<const HttpError*>(&error))
        return HttpErrorPresenter::present(*http, m_t);
    // QelError carries its text as a QString, so it is taken directly and not through what().
    if (const auto* q = dynamic_cast<const QelError*>(&error))
        return errorToPair(q->message());
    return errorToPair(QString::fromUtf8(error.what()));
}

PresentablePair ErrorPresenter::errorToPair(const QString& error) const
{
    return {m_t[u"failure.unexpected"].text(), error};
}

PresentablePair HttpErrorPresenter::present(const HttpError& error, const Translations& t)
{
    // This key stays in force for Cancel and Unknown, which only break out of the switch.
    const char16_t* key = u"failure.connection.unexpected";
    switch (error.kind()) {
    case HttpError::Kind::ConnectionTimeout:
    case HttpError::Kind::SendTimeout:
    case HttpError::Kind::ReceiveTimeout: key = u"failure.connection.timeout"; break;
    case HttpError::Kind::BadCertificate: key = u"failure.connection.badCertificate"; break;
    case HttpError::Kind::BadResponse: key = u"failure.connection.badResponse"; break;
    case HttpError::Kind::ConnectionError: key = u"failure.connection.connectionError"; break;
    case HttpError::Kind::Cancel:
    case HttpError::Kind::Unknown: break;
    }
    // An empty text becomes an absent detail.
    std::optional<QString> message;
    if (!error.message().isEmpty())
        message = error.message();
    return {t[key].text(), message};
}

}  // namespace qel
