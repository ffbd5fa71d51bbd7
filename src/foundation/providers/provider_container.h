#pragma once
// The one container of named state holders: lazy creation on first read,
// listening with optional immediate delivery, rebuild when a watched input
// changes, release of auto-release holders when their last listener leaves
// (optionally after a delay), keep-alive links and overrides for tests.

#include "foundation/providers/holder.h"
#include "foundation/utils/clock.h"
#include "foundation/utils/stream.h"

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <type_traits>
#include <vector>

namespace qel {

class ProviderContainer;
class Ref;
struct ProviderElement;

struct ProviderOptions {
    // Released when nobody listens, watches or keeps it alive.
    bool autoDispose = false;
};

class ProviderBase {
public:
    ProviderBase(QString name, ProviderOptions options) : m_name(std::move(name)), m_options(options) {}
    virtual ~ProviderBase() = default;
    ProviderBase(const ProviderBase&) = delete;
    ProviderBase& operator=(const ProviderBase&) = delete;

    const QString& name() const { return m_name; }
    bool autoDispose() const { return m_options.autoDispose; }
    virtual Holder* create(Ref& ref) const = 0;

private:
    QString m_name;
    ProviderOptions m_options;
};

// Describes one holder: its name, how it is built and whether it is released
// when unused. Defined once (usually as a global) and read through a container.
template <class H>
class Provider : public ProviderBase {
public:
    using Builder = std::function<H*(Ref&)>;
    Provider(QString name, Builder builder, ProviderOptions options = {})
        : ProviderBase(std::move(name), options), m_builder(std::move(builder))
    {
    }
    Holder* create(Ref& ref) const override { return m_builder(ref); }

private:
    Builder m_builder;
};

// One provider per argument, made on first use and kept for the process.
template <class H, class Arg>
class ProviderFamily {
public:
    using Builder = std::function<H*(Ref&, const Arg&)>;
    ProviderFamily(QString name, Builder builder, ProviderOptions options = {})
        : m_name(std::move(name)), m_builder(std::move(builder)), m_options(options)
    {
    }
    const Provider<H>& operator()(const Arg& arg) const
    {
        auto it = m_members.find(arg);
        if (it == m_members.end()) {
            auto builder = m_builder;
            auto p = std::make_unique<Provider<H>>(
                m_name, [builder, arg](Ref& ref) { return builder(ref, arg); }, m_options);
            it = m_members.emplace(arg, std::move(p)).first;
        }
        return *it->second;
    }

private:
    QString m_name;
    Builder m_builder;
    ProviderOptions m_options;
    mutable std::map<Arg, std::unique_ptr<Provider<H>>> m_members;
};

// Keeps a holder alive while open; close() (or destruction) lets it go.
class KeepAliveLink {
public:
    KeepAliveLink() = default;
    KeepAliveLink(KeepAliveLink&& o) noexcept = default;
    KeepAliveLink& operator=(KeepAliveLink&& o) noexcept = default;
    ~KeepAliveLink() = default;
    void close() { m_sub.cancel(); }
    bool isOpen() const { return m_sub.isActive(); }

private:
    friend class Ref;
    explicit KeepAliveLink(Subscription s) : m_sub(std::move(s)) {}
    Subscription m_sub;
};

// What a provider's builder receives: reads and watches other holders and
// ties resources to the built holder's life.
class Ref {
public:
    // Reads other and rebuilds this holder whenever other changes.
    template <class H>
    H* watch(const Provider<H>& other)
    {
        return static_cast<H*>(watchBase(other));
    }
    template <class H>
    H* read(const Provider<H>& other);
    // Listens to other for as long as this built holder lives.
    template <class H>
    void listen(const Provider<H>& other, std::type_identity_t<std::function<void(H*)>> callback,
                bool fireImmediately = false);
    // Keeps a subscription (stream, timer...) until this holder is released or rebuilt.
    void own(Subscription subscription);
    void onDispose(std::function<void()> callback);
    KeepAliveLink keepAlive();
    // Stay alive for `ms` after the last listener leaves; a listener that
    // comes back in time cancels the release.
    void disposeDelay(qint64 ms);
    // Rebuild this holder (after the current call returns).
    void invalidateSelf();
    ProviderContainer& container() { return *m_container; }

private:
    friend class ProviderContainer;
    Ref(ProviderContainer* c, ProviderElement* e) : m_container(c), m_element(e) {}
    Holder* watchBase(const ProviderBase& other);
    ProviderContainer* m_container;
    ProviderElement* m_element;
};

class ProviderContainer : public QObject {
    Q_OBJECT
public:
    explicit ProviderContainer(QObject* parent = nullptr);
    ~ProviderContainer() override;

    // The most recently created container that still lives (one per process
    // in the application; each test makes its own).
    static ProviderContainer& current();
    static bool hasCurrent();

    template <class H>
    H* read(const Provider<H>& provider)
    {
        return static_cast<H*>(readBase(provider));
    }

    // callback(holder) on every change and rebuild; with fireImmediately
    // also at once with the current holder.
    template <class H>
    Subscription listen(const Provider<H>& provider, std::type_identity_t<std::function<void(H*)>> callback,
                        bool fireImmediately = false)
    {
        return listenBase(
            provider, [callback = std::move(callback)](Holder* h) { callback(static_cast<H*>(h)); }, fireImmediately);
    }

    bool exists(const ProviderBase& provider) const;
    // Throws the holder away and builds it anew now (listeners are told).
    void invalidate(const ProviderBase& provider);
    // Tests: build this provider with another builder.
    template <class H>
    void overrideWith(const Provider<H>& provider, typename Provider<H>::Builder builder)
    {
        m_overrides[&provider] = [builder = std::move(builder)](Ref& r) -> Holder* { return builder(r); };
    }
    template <class H>
    void overrideWithValue(const Provider<H>& provider, std::function<H*()> make)
    {
        m_overrides[&provider] = [make = std::move(make)](Ref&) -> Holder* { return make(); };
    }
    // Releases every holder (in reverse order of creation).
    void disposeAll();

    Holder* readBase(const ProviderBase& provider);
    Subscription listenBase(const ProviderBase& provider, std::function<void(Holder*)> callback, bool fireImmediately);

private:
    friend class Ref;
    ProviderElement* element(const ProviderBase& provider);
    ProviderElement* mount(const ProviderBase& provider);
    void build(ProviderElement* e);
    void rebuild(ProviderElement* e);
    void notify(ProviderElement* e);
    void dispose(ProviderElement* e);
    void teardownInstance(ProviderElement* e);
    void maybeDispose(ProviderElement* e);
    void scheduleDisposeCheck(ProviderElement* e);
    void listenerRemoved(ProviderElement* e);
    void listenerAdded(ProviderElement* e);
    Subscription addKeepAlive(ProviderElement* e);

    std::map<const ProviderBase*, std::unique_ptr<ProviderElement>> m_elements;
    std::vector<const ProviderBase*> m_order;
    std::map<const ProviderBase*, std::function<Holder*(Ref&)>> m_overrides;
    ProviderContainer* m_previous = nullptr;
    bool m_disposing = false;
};

template <class H>
H* Ref::read(const Provider<H>& other)
{
    return m_container->read(other);
}

template <class H>
void Ref::listen(const Provider<H>& other, std::type_identity_t<std::function<void(H*)>> callback, bool fireImmediately)
{
    own(m_container->listen(other, std::move(callback), fireImmediately));
}

}  // namespace qel
