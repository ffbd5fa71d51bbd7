#pragma once
// Deferred either-results: operations of the data and engine layers answer a
// failure of their feature's closed family or a value, never a thrown error.

#include <QCoro/QCoroTask>
#include <QString>
#include <exception>
#include <expected>
#include <stdexcept>

namespace qel {

// A thrown error made readable: its text and the stack where it was seen.
struct ErrorInfo {
    QString error;
    QString stackTrace;
    bool operator==(const ErrorInfo&) const = default;
};

// Stack of the calling thread as text, one frame per line.
QString captureStackTrace(int skipFrames = 1);

// An exception that remembers the stack where it was thrown. Code of this
// project throws QelError (or a subclass) so wrappers can report the throw site.
class QelError : public std::runtime_error {
public:
    explicit QelError(const QString& message);
    QString message() const { return m_message; }
    QString stackTrace() const { return m_stack; }

private:
    QString m_message;
    QString m_stack;
};

// Turns whatever is in flight (QelError, std::exception, a thrown QString or
// text, anything else) into an ErrorInfo. Call only inside a catch block.
ErrorInfo currentErrorInfo();

template <class T, class F>
using Result = std::expected<T, F>;

template <class T, class F>
using Deferred = QCoro::Task<std::expected<T, F>>;

// The value side of an either-result that carries nothing.
struct Unit {
    bool operator==(const Unit&) const = default;
};

}  // namespace qel
