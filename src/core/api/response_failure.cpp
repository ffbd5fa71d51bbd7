/*
 * Turns the exception in flight into one of two alternatives, then presents, prints, hashes and
 * compares it. When asApi gives null the variant holds Unexpected, so asUnexpected can be
 * dereferenced without a check. The inner exception pointer takes no part in printing, hashing or
 * equality.
 */
#include "core/api/response_failure.h"

#include "core/api/error_presenter.h"
#include "core/api/qel_api_exception.h"

#include <QHash>

namespace qel {

ResponseFailure ResponseFailure::fromCurrentException()
{
    std::exception_ptr current = std::current_exception();
    try {
        // Rethrows what the caller is handling to learn its type; with nothing in flight this ends
        // in std::terminate.
        throw;
    } catch (const QelApiException& e) {
        return api(e.code(), e.message());
    } catch (...) {
        const ErrorInfo info = currentErrorInfo();
        return unexpected(info.error, info.stackTrace, current);
    }
}

PresentablePair ResponseFailure::present(const Translations& translations) const
{
    if (const auto* a = asApi())
        return {a->message, a->message};
    return ErrorPresenter(translations).errorToPair(*this);
}

QString ResponseFailure::toString() const
{
    if (const auto* a = asApi())
        return QStringLiteral("ResponseFailure.api(code: %1, message: %2)").arg(a->code).arg(a->message);
    const auto* u = asUnexpected();
    // A null string prints as "null" but an empty one as nothing, so a defaulted stack trace reads
    // "null".
    return QStringLiteral("ResponseFailure.unexpected(error: %1, stackTrace: %2)")
        .arg(u->error.isNull() ? QStringLiteral("null") : u->error,
             u->stackTrace.isNull() ? QStringLiteral("null") : u->stackTrace);
}

size_t ResponseFailure::hash() const
{
    if (const auto* a = asApi())
        return qHashMulti(0, 1, a->code, a->message);
    const auto* u = asUnexpected();
    return qHashMulti(0, 2, u->error, u->stackTrace);
}

bool ResponseFailure::operator==(const ResponseFailure& other) const
{
    // Past this check both sides hold the same alternative, so the pointers taken from other below
    // are not null.
    if (m_value.index() != other.m_value.index())
        return false;
    if (const auto* a = asApi())
        return a->code == other.asApi()->code && a->message == other.asApi()->message;
    return asUnexpected()->error == other.asUnexpected()->error &&
           asUnexpected()->stackTrace == other.asUnexpected()->stackTrace;
}

}  // namespace qel
