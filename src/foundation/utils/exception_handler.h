#pragma once
// The wrappers that keep thrown errors inside a failure family: whatever a
// wrapped body throws comes out as the family's unexpected member.

#include "foundation/utils/result.h"
#include "foundation/utils/stream.h"

#include <concepts>
#include <functional>

namespace qel {

// Runs body (a callable answering Deferred<T, F>) and answers its result;
// a throw, before or while it is awaited, becomes onError(error, stackTrace).
template <class T, class F, class Body>
Deferred<T, F> exceptionHandler(Body body, std::function<F(const QString&, const QString&)> onError)
{
    std::optional<ErrorInfo> thrown;
    try {
        co_return co_await body();
    } catch (...) {
        thrown = currentErrorInfo();
    }
    co_return std::unexpected(onError(thrown->error, thrown->stackTrace));
}

// The same for an existing deferred result.
template <class T, class F>
Deferred<T, F> handleExceptions(Deferred<T, F> deferred, std::function<F(const QString&, const QString&)> onError)
{
    std::optional<ErrorInfo> thrown;
    try {
        co_return co_await std::move(deferred);
    } catch (...) {
        thrown = currentErrorInfo();
    }
    co_return std::unexpected(onError(thrown->error, thrown->stackTrace));
}

// A stream of values becomes a stream of either-results: errors become
// failures and the stream goes on.
template <class T, class F>
Stream<Result<T, F>> handleExceptions(const Stream<T>& source, std::function<F(const QString&, const QString&)> onError)
{
    using R = Result<T, F>;
    return Stream<R>([source, onError](std::shared_ptr<StreamSink<R>> out) -> std::function<void()> {
        std::weak_ptr<StreamSink<R>> weakOut = out;
        auto sub = std::make_shared<Subscription>(source.listen(
            [weakOut](const T& v) {
                if (auto o = weakOut.lock(); o && o->onData)
                    o->onData(R(v));
            },
            [weakOut, onError](const ErrorInfo& e) {
                if (auto o = weakOut.lock(); o && o->onData)
                    o->onData(R(std::unexpected(onError(e.error, e.stackTrace))));
            },
            [weakOut] {
                if (auto o = weakOut.lock(); o && o->onDone)
                    o->onDone();
            }));
        return [sub] { sub->cancel(); };
    });
}

}  // namespace qel
