#pragma once
// Turns any failure or error into a pair of texts for toasts and error views.

#include "core/api/presentable_pair.h"

#include <QString>
#include <exception>

namespace qel {

class Translations;
class ResponseFailure;
class HttpError;

class ErrorPresenter {
public:
    explicit ErrorPresenter(const Translations& translations) : m_t(translations) {}

    PresentablePair errorToPair(const ResponseFailure& failure) const;
    PresentablePair errorToPair(const std::exception_ptr& error) const;
    PresentablePair errorToPair(const std::exception& error) const;
    // A plain text error.
    PresentablePair errorToPair(const QString& error) const;

private:
    const Translations& m_t;
};

class HttpErrorPresenter {
public:
    static PresentablePair present(const HttpError& error, const Translations& translations);
};

}  // namespace qel
