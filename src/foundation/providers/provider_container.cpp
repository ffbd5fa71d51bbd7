/*
 * Keeps one element per provider, found by the provider's address, which holds the built holder,
 * its listeners and its place in a two-way graph of watchers and inputs. The first read, listen or
 * watch builds the holder. Its changed signal leads to notify(), which rebuilds watchers, then
 * calls listeners. Unused holders go through maybeDispose(), which weighs audience, keep-alive
 * count and work in progress before dispose() cuts the links and frees the holder. Delayed
 * callbacks carry the provider key, not the element, and look it up again, because the element may
 * be gone by then.
 */
#include "foundation/providers/provider_container.h"

#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <stdexcept>

namespace qel {

// The element outlasts its holder: a rebuild swaps the instance but keeps listeners and
// dependents. Graph sets and the changed connection hold its raw address, so it must stay in its
// unique_ptr and not be moved.
struct ProviderElement {
    const ProviderBase* provider = nullptr;
    Holder* instance = nullptr;
    quint64 generation = 0;  // grows with every build; stale links compare it
    std::map<quint64, std::function<void(Holder*)>> listeners;
    std::set<ProviderElement*> dependents;    // holders that watch this one
    std::set<ProviderElement*> dependencies;  // holders this one watches
    // Count of open keep-alive links of the current generation; teardown sets it back to zero.
    int keepAlive = 0;
    std::vector<std::function<void()>> onDispose;
    std::vector<Subscription> owned;
    QMetaObject::Connection changedConnection;
    // A negative value means no delay was asked for.
    qint64 disposeDelayMs = -1;
    // A keep-alive link the element holds on itself, so maybeDispose() passes it over until
    // delayTimer cancels the link.
    Subscription delayLink;
    Timer delayTimer;
    // A counter rather than a flag, because a listener can trigger another change of the same
    // holder while the first round still runs.
    int notifying = 0;
    bool building = false;
    bool tearingDown = false;

    bool hasAudience() const { return !listeners.empty() || !dependents.empty(); }
};

namespace {
ProviderContainer* g_current = nullptr;
quint64 g_nextListenerId = 1;
}  // namespace

ProviderContainer::ProviderContainer(QObject* parent) : QObject(parent), m_previous(g_current) { g_current = this; }

// Holders are released before g_current moves back, so a dispose callback that asks for current()
// can still get this container.
ProviderContainer::~ProviderContainer()
{
    disposeAll();
    if (g_current == this)
        g_current = m_previous;
}

ProviderContainer& ProviderContainer::current()
{
    if (!g_current)
        throw std::logic_error("no ProviderContainer exists");
    return *g_current;
}

bool ProviderContainer::hasCurrent() { return g_current != nullptr; }

bool ProviderContainer::exists(const ProviderBase& provider) const { return m_elements.contains(&provider); }

ProviderElement* ProviderContainer::element(const ProviderBase& provider)
{
    auto it = m_elements.find(&provider);
    if (it != m_elements.end()) {
        // A rebuild whose builder threw leaves an element without an instance; the next access
        // tries the build again.
        if (!it->second->instance && !it->second->building)
            build(it->second.get());
        return it->second.get();
    }
    return mount(provider);
}

ProviderElement* ProviderContainer::mount(const ProviderBase& provider)
{
    auto owned = std::make_unique<ProviderElement>();
    ProviderElement* e = owned.get();
    e->provider = &provider;
    m_elements.emplace(&provider, std::move(owned));
    try {
        build(e);
    } catch (...) {
        // Without this, a failed first build would leave an entry for which exists() answers true.
        m_elements.erase(&provider);
        throw;
    }
    // After the build, so inputs come before the holders that watch them and
    // disposeAll() releases watchers first.
    m_order.push_back(&provider);
    return e;
}

void ProviderContainer::build(ProviderElement* e)
{
    if (e->building)
        throw std::logic_error(("provider depends on itself: " + e->provider->name()).toStdString());
    e->building = true;
    // Raised before the builder runs, so links made inside it carry the new number. A link from
    // the first build holds 1; after a rebuild the element is at 2, and closing that link no
    // longer changes the count.
    ++e->generation;
    Ref ref(this, e);
    Holder* holder = nullptr;
    try {
        // Looked up on each build, so an override set after the first build takes effect at the
        // next rebuild.
        auto ov = m_overrides.find(e->provider);
        holder = ov != m_overrides.end() ? ov->second(ref) : e->provider->create(ref);
    } catch (...) {
        e->building = false;
        throw;
    }
    e->building = false;
    e->instance = holder;
    if (holder) {
        if (!holder->objectName().size())
            holder->setObjectName(e->provider->name());
        e->changedConnection = connect(holder, &Holder::changed, this, [this, e] { notify(e); });
    }
}

Holder* ProviderContainer::readBase(const ProviderBase& provider)
{
    // Must be asked before element(), which creates the entry.
    const bool existed = exists(provider);
    ProviderElement* e = element(provider);
    // A holder read by nobody who listens is released soon after, not at once,
    // so read-then-listen in one go keeps it.
    if (!existed && provider.autoDispose())
        scheduleDisposeCheck(e);
    return e->instance;
}

Subscription ProviderContainer::listenBase(const ProviderBase& provider, std::function<void(Holder*)> callback,
                                           bool fireImmediately)
{
    ProviderElement* e = element(provider);
    const quint64 id = g_nextListenerId++;
    // Copied, not moved, because the immediate call below still needs the callback.
    e->listeners[id] = callback;
    listenerAdded(e);
    if (fireImmediately)
        callback(e->instance);
    QPointer<ProviderContainer> self(this);
    const ProviderBase* key = &provider;
    // No generation check here: listeners survive rebuilds. Ids are unique across the process, so
    // a late cancel cannot remove a listener of a newly mounted element.
    return Subscription([self, key, id] {
        if (!self)
            return;
        auto it = self->m_elements.find(key);
        if (it == self->m_elements.end())
            return;
        if (it->second->listeners.erase(id))
            self->listenerRemoved(it->second.get());
    });
}

// Only the timer stops; delayLink stays open, so the next departure starts the full delay again.
void ProviderContainer::listenerAdded(ProviderElement* e)
{
    // Someone came back: a pending delayed release is off.
    e->delayTimer.stop();
}

void ProviderContainer::listenerRemoved(ProviderElement* e)
{
    if (e->hasAudience())
        return;
    // With a delay of 5000, the last listener leaving starts the timer while delayLink keeps the
    // count at 1 or more, so maybeDispose() below does nothing. When the timer fires, cancelling
    // the link lowers the count and runs maybeDispose() again.
    if (e->disposeDelayMs >= 0 && e->delayLink.isActive()) {
        const ProviderBase* key = e->provider;
        const quint64 generation = e->generation;
        QPointer<ProviderContainer> self(this);
        e->delayTimer.start(e->disposeDelayMs, [self, key, generation] {
            if (!self)
                return;
            auto it = self->m_elements.find(key);
            if (it != self->m_elements.end() && it->second->generation == generation)
                it->second->delayLink.cancel();
        });
    }
    maybeDispose(e);
}

Subscription ProviderContainer::addKeepAlive(ProviderElement* e)
{
    ++e->keepAlive;
    QPointer<ProviderContainer> self(this);
    const ProviderBase* key = e->provider;
    const quint64 generation = e->generation;
    return Subscription([self, key, generation] {
        if (!self)
            return;
        auto it = self->m_elements.find(key);
        // Teardown zeroes the count itself, so a link closed during it, or left from an earlier
        // generation, must not push the count below zero.
        if (it == self->m_elements.end() || it->second->generation != generation || it->second->tearingDown)
            return;
        --it->second->keepAlive;
        self->maybeDispose(it->second.get());
    });
}

// Works on snapshots, since rebuilding a watcher removes it from dependents and may add it back,
// and listeners may subscribe or cancel while being called.
void ProviderContainer::notify(ProviderElement* e)
{
    const ProviderBase* key = e->provider;
    ++e->notifying;
    // Watchers first, so listeners of this holder see a consistent world.
    const std::vector<ProviderElement*> dependents(e->dependents.begin(), e->dependents.end());
    for (ProviderElement* d : dependents) {
        // The pointer is only compared, not followed, because an earlier rebuild in this loop may
        // have released that watcher.
        auto it = std::find_if(m_elements.begin(), m_elements.end(), [d](const auto& kv) { return kv.second.get() == d; });
        if (it != m_elements.end() && e->dependents.contains(d))
            rebuild(d);
    }
    std::vector<std::pair<quint64, std::function<void(Holder*)>>> listeners(e->listeners.begin(), e->listeners.end());
    for (auto& [id, cb] : listeners) {
        // Skips a listener that an earlier callback cancelled; ones added during the round wait
        // for the next change.
        if (!e->listeners.contains(id))
            continue;
        cb(e->instance);
    }
    --e->notifying;
    // Never release here: the holder that changed may still be inside the
    // method that emitted the change.
    if (!e->notifying && m_elements.contains(key))
        scheduleDisposeCheck(e);
}

void ProviderContainer::teardownInstance(ProviderElement* e)
{
    // While set, closing keep-alive links and maybeDispose() have no effect on this element.
    e->tearingDown = true;
    e->delayTimer.stop();
    e->delayLink.cancel();
    e->keepAlive = 0;
    e->disposeDelayMs = -1;
    auto callbacks = std::move(e->onDispose);
    e->onDispose.clear();
    // Last registered runs first, and the holder still exists, so a callback may use it.
    for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it)
        (*it)();
    auto owned = std::move(e->owned);
    e->owned.clear();
    owned.clear();
    disconnect(e->changedConnection);
    for (ProviderElement* dep : e->dependencies)
        dep->dependents.erase(e);
    Holder* old = std::exchange(e->instance, nullptr);
    if (old) {
        // The holder may be the sender of the signal being delivered right now.
        if (e->notifying > 0)
            old->deleteLater();
        else
            delete old;
    }
    e->tearingDown = false;
}

// Cuts the old input links first, so afterwards the element is linked only to what the new build
// watched. If the builder throws, listeners and dependents stay but are not told.
void ProviderContainer::rebuild(ProviderElement* e)
{
    auto oldDependencies = std::move(e->dependencies);
    e->dependencies.clear();
    for (ProviderElement* dep : oldDependencies)
        dep->dependents.erase(e);
    teardownInstance(e);
    build(e);
    // Inputs no longer watched may now be unused; checked after the build so
    // an input watched again is not thrown away in between.
    for (ProviderElement* dep : oldDependencies) {
        // Releasing one input can release another: if X and Y were both watched and X also watches
        // Y, dropping X may already have freed Y.
        auto it = std::find_if(m_elements.begin(), m_elements.end(), [dep](const auto& kv) { return kv.second.get() == dep; });
        if (it != m_elements.end())
            maybeDispose(dep);
    }
    // Carries the change on: when A changes, B is rebuilt, and this call rebuilds C if C watches
    // B.
    notify(e);
}

void ProviderContainer::invalidate(const ProviderBase& provider)
{
    auto it = m_elements.find(&provider);
    if (it != m_elements.end())
        rebuild(it->second.get());
}

// Automatic releases are decided here; holders without autoDispose stay until disposeAll(). During
// disposeAll() it steps aside so that m_order alone sets the sequence.
void ProviderContainer::maybeDispose(ProviderElement* e)
{
    if (m_disposing || e->tearingDown || !e->provider->autoDispose())
        return;
    if (e->hasAudience() || e->keepAlive > 0)
        return;
    if (e->notifying || e->building) {
        scheduleDisposeCheck(e);
        return;
    }
    dispose(e);
}

// The decision is made afresh when the event loop runs the check, so a listener added meanwhile
// keeps the holder, and repeated checks do no more than look again.
void ProviderContainer::scheduleDisposeCheck(ProviderElement* e)
{
    QPointer<ProviderContainer> self(this);
    const ProviderBase* key = e->provider;
    QMetaObject::invokeMethod(
        this,
        [self, key] {
            if (!self)
                return;
            auto it = self->m_elements.find(key);
            if (it != self->m_elements.end())
                self->maybeDispose(it->second.get());
        },
        Qt::QueuedConnection);
}

// The element is destroyed on return, so callers must not touch e afterwards.
void ProviderContainer::dispose(ProviderElement* e)
{
    const ProviderBase* key = e->provider;
    auto dependencies = std::move(e->dependencies);
    e->dependencies.clear();
    for (ProviderElement* dep : dependencies)
        dep->dependents.erase(e);
    // Only disposeAll() gets here with watchers left, for example when a rebuilt holder began to
    // watch an input mounted after it.
    for (ProviderElement* watcher : e->dependents)
        watcher->dependencies.erase(e);
    e->dependents.clear();
    teardownInstance(e);
    auto it = m_elements.find(key);
    // Holds the element until the function returns, so its listeners are destroyed after the map
    // and the order list have forgotten the key.
    std::unique_ptr<ProviderElement> keep = std::move(it->second);
    m_elements.erase(it);
    m_order.erase(std::remove(m_order.begin(), m_order.end(), key), m_order.end());
    for (ProviderElement* dep : dependencies) {
        auto d = std::find_if(m_elements.begin(), m_elements.end(), [dep](const auto& kv) { return kv.second.get() == dep; });
        if (d != m_elements.end())
            maybeDispose(dep);
    }
}

void ProviderContainer::disposeAll()
{
    m_disposing = true;
    // Takes the last entry anew each time, since a dispose callback may mount further holders;
    // those are released too.
    while (!m_order.empty()) {
        const ProviderBase* key = m_order.back();
        auto it = m_elements.find(key);
        if (it != m_elements.end())
            dispose(it->second.get());
        else
            m_order.pop_back();
    }
    m_disposing = false;
}

Holder* Ref::watchBase(const ProviderBase& other)
{
    ProviderElement* o = m_container->element(other);
    // Both directions are recorded, and as sets, so watching the same provider twice makes one
    // link.
    o->dependents.insert(m_element);
    m_element->dependencies.insert(o);
    m_container->listenerAdded(o);
    return o->instance;
}

void Ref::own(Subscription subscription) { m_element->owned.push_back(std::move(subscription)); }

void Ref::onDispose(std::function<void()> callback) { m_element->onDispose.push_back(std::move(callback)); }

KeepAliveLink Ref::keepAlive() { return KeepAliveLink(m_container->addKeepAlive(m_element)); }

void Ref::disposeDelay(qint64 ms)
{
    // The link is taken now, but the countdown begins only in listenerRemoved().
    m_element->disposeDelayMs = ms;
    m_element->delayLink = m_container->addKeepAlive(m_element);
}

void Ref::invalidateSelf()
{
    QPointer<ProviderContainer> self(m_container);
    const ProviderBase* key = m_element->provider;
    const quint64 generation = m_element->generation;
    QMetaObject::invokeMethod(
        m_container,
        [self, key, generation] {
            if (!self)
                return;
            auto it = self->m_elements.find(key);
            // Two calls at generation 3 cause one rebuild: the first raises it to 4, so the second
            // no longer matches.
            if (it != self->m_elements.end() && it->second->generation == generation)
                self->rebuild(it->second.get());
        },
        Qt::QueuedConnection);
}

}  // namespace qel

#include "moc_provider_container.cpp"
