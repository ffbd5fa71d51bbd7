#pragma once
// Tests: runs a task to its end in a local event loop; what it throws is
// thrown here (a bare QCoro::waitFor never ends on a throw).

#include <QCoro/QCoroTask>
#include <exception>
#include <optional>

namespace qel::test {

template <class T>
T await(QCoro::Task<T> task)
{
    std::exception_ptr thrown;
    std::optional<T> value;
    auto run = [&]() -> QCoro::Task<void> {
        try {
            value.emplace(co_await std::move(task));
        } catch (...) {
            thrown = std::current_exception();
        }
    };
    QCoro::waitFor(run());
    if (thrown)
        std::rethrow_exception(thrown);
    return std::move(*value);
}

inline void await(QCoro::Task<void> task)
{
    std::exception_ptr thrown;
    auto run = [&]() -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (...) {
            thrown = std::current_exception();
        }
    };
    QCoro::waitFor(run());
    if (thrown)
        std::rethrow_exception(thrown);
}

}  // namespace qel::test
