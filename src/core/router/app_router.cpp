/*
 * Resolves locations to page entries, keeps them on a stack and tells the view about each change.
 * go, push and replace make the new entry first, change the stack, then emit the view's signal
 * before locationChanged and changed. Entries that left are released last, which also answers a
 * coroutine waiting in pushForResult. A change of the login flag arrives through the subscription
 * and refresh, and ends in go. From the constructor to the destructor the stack holds at least one
 * entry, which replace and pop rely on.
 */
#include "core/router/app_router.h"

#include "core/account/login_state.h"
#include "core/ui/qml_binding.h"
#include "foundation/logger/logger.h"

#include <QJSValue>
#include <QMetaProperty>
#include <QQuickItem>
#include <QUrlQuery>

namespace qel {

namespace {

const Logger& log() { return Logger::named(QStringLiteral("AppRouter")); }

// A JS object handed from QML arrives wrapped; the pages read plain maps.
QVariant plain(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant();
    return value;
}

// Expects an extra already unwrapped by plain(): a QJSValue would fail the map test, and an
// activity would get the query instead. For the membership screen "group=2" gives the number 2,
// while "group=2.5" or no group leaves the arguments empty.
QVariantMap routeArgs(const RouteDef& route, const QVariantMap& query, const QVariant& extra)
{
    QVariantMap args;
    if (route.path == RoutePaths::vip) {
        bool ok = false;
        const int group = query.value(QStringLiteral("group")).toString().toInt(&ok);
        if (ok)
            args.insert(QStringLiteral("group"), group);
    } else if (route.path == RoutePaths::activity) {
        // A launch pushed from the client carries its arguments as the extra;
        // a bare location (a link, the web bridge) carries them in its query.
        args = extra.metaType() == QMetaType::fromType<QVariantMap>() ? extra.toMap() : query;
    }
    return args;
}

}  // namespace

AppRouter::AppRouter(std::function<bool()> signedIn, QObject* parent) : Holder(parent), m_signedIn(std::move(signedIn))
{
    bool known = false;
    // The parameter hides the method of the same name, hence `this->`. An unreadable flag leaves
    // m_lastSignedIn unset, so the first readable value counts as a change in refresh().
    const bool in = this->signedIn(&known);
    if (known)
        m_lastSignedIn = in;
    m_stack.push_back(make(startLocation, {}));
}

// The stack is emptied before the releases, so code resumed by them finds no current entry.
AppRouter::~AppRouter()
{
    // Whoever still waits for a page hears that it is gone.
    for (RouteEntry* e : std::exchange(m_stack, {}))
        release(e, {});
}

AppRouter* AppRouter::create(QQmlEngine* engine, QJSEngine*) { return qmlSingletonFromContainer(engine, appRouterProvider); }

// False can mean signed out or not readable; `known` tells them apart. It turns true only after
// the callback has returned, so a throw leaves it false.
bool AppRouter::signedIn(bool* known) const
{
    *known = false;
    if (!m_signedIn)
        return false;
    try {
        const bool in = m_signedIn();
        *known = true;
        return in;
    } catch (...) {
        log().warning(QStringLiteral("login flag not readable; no redirect: ") + currentErrorInfo().error);
        return false;
    }
}

RouteEntry::Data AppRouter::resolve(const QString& location, const QVariant& rawExtra) const
{
    const QVariant extra = plain(rawExtra);
    QString target = location.trimmed();
    if (target.isEmpty())
        target = RoutePaths::home;
    bool known = false;
    const bool in = signedIn(&known);
    // A redirect leads to a location without query; a second pass lets
    // "/auth" lead on home. More than that would be a loop in the rule.
    for (int pass = 0; pass < 3 && known; ++pass) {
        // The rule sees the path alone: "/x?group=2" is tested as "/x". With an unreadable flag
        // the loop does not run and the location stays as asked.
        const QString path = QUrl(target).path();
        const auto redirect = loginRedirect(path.isEmpty() ? target : path, in);
        if (!redirect || *redirect == target)
            break;
        target = *redirect;
    }

    RouteEntry::Data data;
    // "//host/x" also starts with "/", but has a host and so is not inside. Its whole text then
    // serves as the path, its query stays unread and it ends on the not-found page.
    const QUrl url(target);
    // Only locations inside the client ("/" and a path) can name a screen.
    const bool inside = target.startsWith(u'/') && url.isValid() && url.scheme().isEmpty() && url.host().isEmpty();
    data.location = target;
    data.path = inside ? url.path() : target;
    data.extra = extra;
    if (inside) {
        // A repeated key keeps its last value: "?a=1&a=2" gives a = 2.
        for (const auto& [k, v] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
            data.query.insert(k, v);
    }
    const RouteDef* route = inside ? findRoute(data.path) : nullptr;
    if (!route) {
        data.page = notFoundPage();
        return data;
    }
    data.found = true;
    data.name = route->name;
    data.titleKey = route->titleKey;
    data.args = routeArgs(*route, data.query, extra);
    data.placeholder = !route->pageExists();
    data.page = data.placeholder ? placeholderPage() : QUrl(route->page);
    return data;
}

RouteEntry* AppRouter::make(const QString& location, const QVariant& extra)
{
    RouteEntry::Data data = resolve(location, extra);
    // Keys only count up and are not reused, so a waiter cannot be answered by a later entry.
    data.key = m_nextKey++;
    if (!data.found)
        log().info(QStringLiteral("no route for ") + data.location);
    return new RouteEntry(std::move(data), this);
}

void AppRouter::release(RouteEntry* entry, const QVariant& result)
{
    settle(entry->key(), result);
    // The view may still animate the page out.
    entry->deleteLater();
}

void AppRouter::settle(quint64 key, const QVariant& result)
{
    const auto it = m_waiters.find(key);
    if (it == m_waiters.end())
        return;
    // The waiter is taken out of the map before the resume, because the resumed coroutine runs
    // right here and may navigate, changing the map. The result is stored first, as await_resume
    // reads it at once.
    const std::shared_ptr<Waiter> waiter = it->second;
    m_waiters.erase(it);
    waiter->result = result;
    waiter->settled = true;
    if (waiter->handle)
        waiter->handle.resume();
}

void AppRouter::go(const QString& location, const QVariant& extra)
{
    RouteEntry* entry = make(location, extra);
    std::vector<RouteEntry*> old = std::exchange(m_stack, {entry});
    emit stackReset(entry);
    emit locationChanged();
    emit changed();
    // The loop walks a local list, so a coroutine resumed by a release may change the stack
    // meanwhile.
    for (RouteEntry* e : old)
        release(e, {});
}

void AppRouter::push(const QString& location, const QVariant& extra)
{
    RouteEntry* entry = make(location, extra);
    m_stack.push_back(entry);
    emit entryPushed(entry);
    emit locationChanged();
    emit changed();
}

void AppRouter::replace(const QString& location, const QVariant& extra)
{
    RouteEntry* entry = make(location, extra);
    RouteEntry* old = m_stack.back();
    m_stack.back() = entry;
    emit entryReplaced(entry);
    emit locationChanged();
    emit changed();
    release(old, {});
}

bool AppRouter::pop(const QVariant& result)
{
    if (!canPop())
        return false;
    RouteEntry* top = m_stack.back();
    m_stack.pop_back();
    // The signal carries the page that shows again, not the one leaving. The result is delivered
    // after the signals, so the resumed caller already sees its own page as current.
    emit entryPopped(m_stack.back());
    emit locationChanged();
    emit changed();
    release(top, plain(result));
    return true;
}

void AppRouter::back()
{
    if (!pop())
        go(RoutePaths::home);
}

QString AppRouter::vipLocation(const QVariant& group) const
{
    bool ok = false;
    const int n = group.toInt(&ok);
    // Null and text that is no number give the location without a group; "3" gives group 3. The
    // `qel::` reaches the free function that this method hides.
    return qel::vipLocation(group.isValid() && !group.isNull() && ok ? std::optional<int>(n) : std::nullopt);
}

QCoro::Task<QVariant> AppRouter::pushForResult(QString location, QVariant extra)
{
    push(location, extra);
    auto waiter = std::make_shared<Waiter>();
    // The waiter is filed under the key of the entry on top: with the first page as 1 and the
    // pushed one as 2, popping 2 settles it.
    m_waiters[m_stack.back()->key()] = waiter;
    struct Awaiter {
        std::shared_ptr<Waiter> waiter;
        // A page settled before the await needs no suspension; otherwise the handle is stored for
        // settle() to resume.
        bool await_ready() const noexcept { return waiter->settled; }
        void await_suspend(std::coroutine_handle<> h) { waiter->handle = h; }
        QVariant await_resume() const { return waiter->result; }
    };
    co_return co_await Awaiter{waiter};
}

void AppRouter::refresh()
{
    bool known = false;
    const bool in = signedIn(&known);
    if (!known || m_lastSignedIn == in)
        return;
    // Stored before go(), so a refresh set off by its signals sees no further change.
    m_lastSignedIn = in;
    go(startLocation);
}

bool AppRouter::followLogin(ProviderContainer& container)
{
    // A held subscription means the flag is already followed; a second one would call refresh
    // twice. After a failed listen m_login stays empty, so a later call can try again.
    if (m_login)
        return true;
    QPointer<AppRouter> guard(this);
    try {
        m_login = container.listen(loginStateProvider, [guard](LoginState*) {
            if (guard)
                guard->refresh();
        });
    } catch (...) {
        log().info(QStringLiteral("login flag not available yet; followed once the preferences load: ") +
                   currentErrorInfo().error);
        return false;
    }
    // Made before the flag could be read, the stack still stands on the
    // start location: a signed-in user goes on home now.
    refresh();
    return true;
}

const Provider<AppRouter> appRouterProvider(QStringLiteral("appRouterProvider"), [](Ref& ref) {
    QPointer<ProviderContainer> container(&ref.container());
    auto* router = new AppRouter([container]() -> bool {
        if (!container)
            return false;
        // Read through the container instead of watched, so a login change goes to the living
        // router and does not build a new one with a fresh stack.
        return container->read(loginStateProvider)->value();
    });
    router->followLogin(ref.container());
    return router;
});

RouteAttached::RouteAttached(QObject* owner) : QObject(owner), m_owner(owner)
{
    // An item can be asked for its route before it is placed under its host, so each change of
    // parent repeats the search.
    if (auto* item = qobject_cast<QQuickItem*>(owner))
        connect(item, &QQuickItem::parentChanged, this, &RouteAttached::follow);
}

RouteEntry* RouteAttached::entry() const
{
    // The cache is a QPointer: once the entry is deleted it reads as null and the search runs
    // again.
    if (m_entry)
        return m_entry;
    // The nearest item above (or the object's owner chain) that hosts a page.
    for (QObject* o = m_owner; o;) {
        const int index = o->metaObject()->indexOfProperty(hostProperty);
        if (index >= 0) {
            const QMetaProperty property = o->metaObject()->property(index);
            // Remembering the host keeps repeated searches from connecting to it twice.
            if (m_host != o && property.hasNotifySignal()) {
                // A host whose entry comes later (a binding not yet run) is followed.
                m_host = o;
                // The notify signal is known only at run time, so the slot is looked up by its
                // signature too; renaming follow() means changing this string.
                const QMetaMethod follow = metaObject()->method(metaObject()->indexOfSlot("follow()"));
                QObject::connect(o, property.notifySignal(), const_cast<RouteAttached*>(this), follow);
            }
            m_entry = qobject_cast<RouteEntry*>(plain(property.read(o)).value<QObject*>());
            return m_entry;
        }
        auto* item = qobject_cast<QQuickItem*>(o);
        // The visual parent comes first, since a page is hosted by where it is shown; the object's
        // owner is the way on when there is none.
        o = item && item->parentItem() ? item->parentItem() : o->parent();
    }
    return nullptr;
}

void RouteAttached::follow()
{
    RouteEntry* before = m_entry;
    // The cache must be cleared first, or entry() would just return the old one. The signal goes
    // out only if the search ends on a different entry.
    m_entry = nullptr;
    if (entry() != before)
        emit entryChanged();
}

}  // namespace qel

#include "moc_app_router.cpp"
