#pragma once
// State holders: QObjects that say when their state changed. The container
// (provider_container.h) creates, shares and releases them by name.

#include "foundation/utils/result.h"
#include "foundation/utils/stream.h"

#include <QObject>
#include <QPointer>
#include <optional>
#include <variant>

namespace qel {

class Holder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void changed();
};

// A plain value.
template <class T>
class ValueHolder : public Holder {
public:
    explicit ValueHolder(T initial = T{}, QObject* parent = nullptr) : Holder(parent), m_value(std::move(initial)) {}

    const T& value() const { return m_value; }
    const T& state() const { return m_value; }

    // Sets the value; listeners hear of it only when it differs.
    void set(T value)
    {
        if constexpr (std::equality_comparable<T>) {
            if (value == m_value)
                return;
        }
        m_value = std::move(value);
        emit changed();
    }
    template <class F>
    void update(F&& change)
    {
        T copy = m_value;
        change(copy);
        set(std::move(copy));
    }

protected:
    T m_value;
};

// An asynchronous value: loading, a value, or an error with its stack. A
// reload keeps the previous value readable while loading.
template <class T>
class AsyncValue {
public:
    enum class Kind { Loading, Data, Error };

    static AsyncValue loading(std::optional<T> previous = std::nullopt)
    {
        AsyncValue v;
        v.m_kind = Kind::Loading;
        v.m_value = std::move(previous);
        return v;
    }
    static AsyncValue data(T value)
    {
        AsyncValue v;
        v.m_kind = Kind::Data;
        v.m_value = std::move(value);
        return v;
    }
    static AsyncValue error(ErrorInfo error)
    {
        AsyncValue v;
        v.m_kind = Kind::Error;
        v.m_error = std::move(error);
        return v;
    }

    Kind kind() const { return m_kind; }
    bool isLoading() const { return m_kind == Kind::Loading; }
    bool hasValue() const { return m_value.has_value(); }
    bool hasError() const { return m_kind == Kind::Error; }
    const T* valueOrNull() const { return m_value ? &*m_value : nullptr; }
    const T& value() const { return *m_value; }
    const ErrorInfo& error() const { return m_error; }

    bool operator==(const AsyncValue& o) const
    {
        if (m_kind != o.m_kind || m_error != o.m_error)
            return false;
        if constexpr (std::equality_comparable<T>)
            return m_value == o.m_value;
        return false;
    }

private:
    AsyncValue() = default;
    Kind m_kind = Kind::Loading;
    std::optional<T> m_value;
    ErrorInfo m_error;
};

template <class T>
class AsyncHolder : public Holder {
public:
    explicit AsyncHolder(QObject* parent = nullptr) : Holder(parent), m_state(AsyncValue<T>::loading()) {}

    const AsyncValue<T>& state() const { return m_state; }
    void setState(AsyncValue<T> state)
    {
        m_state = std::move(state);
        emit changed();
    }

    // Runs task and publishes its outcome. A newer load supersedes an older
    // one, and nothing is published once the holder is gone.
    void load(QCoro::Task<T> task)
    {
        const quint64 generation = ++m_generation;
        std::optional<T> previous;
        if (m_state.hasValue())
            previous = m_state.value();
        setState(AsyncValue<T>::loading(std::move(previous)));
        run(QPointer<AsyncHolder>(this), generation, std::move(task));
    }

private:
    static QCoro::Task<void> run(QPointer<AsyncHolder> self, quint64 generation, QCoro::Task<T> task)
    {
        std::optional<T> value;
        std::optional<ErrorInfo> error;
        try {
            value.emplace(co_await std::move(task));
        } catch (...) {
            error = currentErrorInfo();
        }
        if (!self || self->m_generation != generation)
            co_return;
        self->setState(value ? AsyncValue<T>::data(std::move(*value)) : AsyncValue<T>::error(*error));
    }

    AsyncValue<T> m_state;
    quint64 m_generation = 0;
};

// A value fed by a stream: each value becomes data, each error an error; the
// subscription ends with the holder.
template <class T>
class StreamHolder : public AsyncHolder<T> {
public:
    explicit StreamHolder(const Stream<T>& stream, QObject* parent = nullptr) : AsyncHolder<T>(parent)
    {
        m_subscription = stream.listen([this](const T& v) { this->setState(AsyncValue<T>::data(v)); },
                                       [this](const ErrorInfo& e) { this->setState(AsyncValue<T>::error(e)); });
    }

private:
    Subscription m_subscription;
};

}  // namespace qel
