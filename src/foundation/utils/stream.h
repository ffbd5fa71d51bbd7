/*
 * Passes values from a source to its listeners through sinks, which are small sets of handlers.
 * Each listen builds a sink and gives it to the source function, which returns a stop function;
 * the Subscription clears the sink and then runs that stop. Mapping puts a second sink in front of
 * the listener's own. The controller is a source that feeds many sinks from one state, which its
 * streams and stop functions hold weakly, so they may outlive it. Nothing here locks, so calls
 * have to stay on one thread.
 */
#pragma once
// Streams of values on the user-interface thread: a source that delivers
// values, errors and an end to its listeners. Listening returns a
// Subscription; dropping or cancelling it stops delivery.

#include "foundation/utils/result.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace qel {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    // A moved-from std::function may still hold its target, so the exchange empties it; otherwise
    // the old object's destructor would cancel the subscription just moved away.
    Subscription(Subscription&& o) noexcept : m_cancel(std::exchange(o.m_cancel, nullptr)) {}
    Subscription& operator=(Subscription&& o) noexcept
    {
        if (this != &o) {
            cancel();
            m_cancel = std::exchange(o.m_cancel, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel()
    {
        // Emptied before the call, so a second cancel, or one made from inside c, does nothing.
        if (auto c = std::exchange(m_cancel, nullptr))
            c();
    }
    // Tells whether cancel is still to be run, not whether the stream goes on: it stays true after
    // onDone until cancel.
    bool isActive() const { return bool(m_cancel); }

private:
    std::function<void()> m_cancel;
};

// An empty handler means that event is ignored, so whoever delivers checks the handler before
// calling it.
template <class T>
struct StreamSink {
    std::function<void(const T&)> onData;
    std::function<void(const ErrorInfo&)> onError;
    std::function<void()> onDone;
};

template <class T>
class Stream {
public:
    using Sink = StreamSink<T>;
    // Called once per listener; returns what stops that listener's source.
    using Source = std::function<std::function<void()>(std::shared_ptr<Sink>)>;

    Stream() = default;
    explicit Stream(Source source) : m_source(std::move(source)) {}

    bool isValid() const { return bool(m_source); }

    Subscription listen(std::function<void(const T&)> onData, std::function<void(const ErrorInfo&)> onError = {},
                        std::function<void()> onDone = {}) const
    {
        if (!m_source)
            return {};
        auto sink = std::make_shared<Sink>(Sink{std::move(onData), std::move(onError), std::move(onDone)});
        // The source may deliver before it returns: a closed controller calls onDone right here,
        // before the caller has its Subscription.
        auto stop = m_source(sink);
        // Clearing the sink first makes a late delivery after cancel a no-op.
        return Subscription([sink, stop = std::move(stop)] {
            sink->onData = nullptr;
            sink->onError = nullptr;
            sink->onDone = nullptr;
            if (stop)
                stop();
        });
    }

    template <class F>
    auto map(F f) const -> Stream<std::decay_t<std::invoke_result_t<F, const T&>>>
    {
        using U = std::decay_t<std::invoke_result_t<F, const T&>>;
        auto source = m_source;
        return Stream<U>([source, f](std::shared_ptr<StreamSink<U>> out) -> std::function<void()> {
            auto in = std::make_shared<Sink>();
            std::weak_ptr<StreamSink<U>> weakOut = out;
            // Holds the listener's sink weakly, so a value arriving after that sink is gone is
            // dropped before f runs.
            in->onData = [weakOut, f](const T& v) {
                auto o = weakOut.lock();
                if (!o || !o->onData)
                    return;
                // An error thrown by the mapping becomes an error of the stream.
                std::optional<U> mapped;
                try {
                    mapped.emplace(f(v));
                } catch (...) {
                    if (o->onError)
                        o->onError(currentErrorInfo());
                    return;
                }
                // Asked again because f may have cancelled the listener. It stands outside the
                // try, so an error thrown by the listener is not reported as one of the mapping.
                if (o->onData)
                    o->onData(*mapped);
            };
            in->onError = [weakOut](const ErrorInfo& e) {
                if (auto o = weakOut.lock(); o && o->onError)
                    o->onError(e);
            };
            in->onDone = [weakOut] {
                if (auto o = weakOut.lock(); o && o->onDone)
                    o->onDone();
            };
            // The handlers are in place before this call, so whatever the source delivers during
            // it is passed on.
            auto stop = source(in);
            return [in, stop] {
                in->onData = nullptr;
                in->onError = nullptr;
                in->onDone = nullptr;
                if (stop)
                    stop();
            };
        });
    }

private:
    Source m_source;
};

// A broadcast source: add() delivers to every current listener. onListen runs
// when the first listener arrives, onCancel when the last one leaves, so a
// stream can start and stop its producer (a core client, a port) on demand.
template <class T>
class StreamController {
public:
    StreamController() : m_state(std::make_shared<State>()) {}
    ~StreamController() = default;
    StreamController(const StreamController&) = delete;
    StreamController& operator=(const StreamController&) = delete;

    // Only stores the function: set while a listener is already there, it waits until the count
    // next goes from none to one.
    void setOnListen(std::function<void()> f) { m_state->onListen = std::move(f); }
    void setOnCancel(std::function<void()> f) { m_state->onCancel = std::move(f); }

    Stream<T> stream() const
    {
        std::weak_ptr<State> weak = m_state;
        return Stream<T>([weak](std::shared_ptr<StreamSink<T>> sink) -> std::function<void()> {
            auto state = weak.lock();
            // With the controller gone the listener gets no events, not even onDone.
            if (!state)
                return {};
            if (state->closed) {
                if (sink->onDone)
                    sink->onDone();
                return {};
            }
            const quint64 id = state->nextId++;
            state->sinks[id] = sink;
            // Runs each time the count rises from none to one. The sink is already stored, so
            // values added from within onListen reach it. Listeners 1 and 2 leaving run onCancel
            // once; the next listener gets id 3 and runs onListen again.
            if (state->sinks.size() == 1 && state->onListen)
                state->onListen();
            return [weak, id] {
                auto s = weak.lock();
                // After close the id is no longer in the map, so a late cancel erases nothing and
                // onCancel does not run.
                if (!s || !s->sinks.erase(id))
                    return;
                if (s->sinks.empty() && s->onCancel)
                    s->onCancel();
            };
        });
    }

    void add(const T& value)
    {
        for (auto& sink : snapshot())
            if (sink->onData)
                sink->onData(value);
    }
    void addError(const ErrorInfo& error)
    {
        for (auto& sink : snapshot())
            if (sink->onError)
                sink->onError(error);
    }
    void close()
    {
        if (m_state->closed)
            return;
        // Set before onDone is called, so a listener that subscribes again from its onDone is
        // ended at once instead of being stored. The map is emptied first too, which makes a later
        // add reach nobody.
        m_state->closed = true;
        auto sinks = snapshot();
        m_state->sinks.clear();
        for (auto& sink : sinks)
            if (sink->onDone)
                sink->onDone();
    }
    bool isClosed() const { return m_state->closed; }
    bool hasListener() const { return !m_state->sinks.empty(); }

private:
    struct State {
        std::map<quint64, std::shared_ptr<StreamSink<T>>> sinks;
        quint64 nextId = 1;
        bool closed = false;
        std::function<void()> onListen;
        std::function<void()> onCancel;
    };

    // Listeners may cancel or subscribe while being delivered to.
    std::vector<std::shared_ptr<StreamSink<T>>> snapshot() const
    {
        // Copies in id order, which is the order of subscribing. A listener that joins during a
        // delivery misses that value; one cancelled meanwhile stays in the copy, but its handlers
        // are empty and it is passed over.
        std::vector<std::shared_ptr<StreamSink<T>>> out;
        out.reserve(m_state->sinks.size());
        for (auto& [id, s] : m_state->sinks)
            out.push_back(s);
        return out;
    }

    std::shared_ptr<State> m_state;
};

}  // namespace qel
