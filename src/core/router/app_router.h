#pragma once
// The router: a stack of route entries that the window shows, the top one in
// front. Screens move with go (replace the stack), push (stack a page, later
// popped with a result) and pop; every location passes the login rule first
// and one that matches no route shows the not-found page. A change of the
// login flag starts the stack again from the sign-in location, so signing in
// leads home and signing out leads to sign-in. QML reaches it as the
// singleton `Navigation`; a page reads its own arguments through the
// attached `Route` object.

#include "core/router/route_table.h"
#include "foundation/providers/provider_container.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <coroutine>
#include <map>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace qel {

// One page of the stack: the location as asked (after the login rule), what
// it matched and the arguments the page takes.
class RouteEntry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the router makes route entries")
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString path READ path CONSTANT)
    Q_PROPERTY(QString location READ location CONSTANT)
    Q_PROPERTY(QVariantMap query READ query CONSTANT)
    Q_PROPERTY(QVariant extra READ extra CONSTANT)
    Q_PROPERTY(QVariantMap args READ args CONSTANT)
    Q_PROPERTY(QUrl page READ page CONSTANT)
    Q_PROPERTY(QString titleKey READ titleKey CONSTANT)
    Q_PROPERTY(bool found READ found CONSTANT)
    Q_PROPERTY(bool placeholder READ placeholder CONSTANT)
public:
    struct Data {
        quint64 key = 0;
        QString name;
        QString path;
        QString location;
        QVariantMap query;
        QVariant extra;
        QVariantMap args;
        QUrl page;
        QString titleKey;
        bool found = false;
        bool placeholder = false;
    };

    explicit RouteEntry(Data data, QObject* parent = nullptr) : QObject(parent), m_data(std::move(data)) {}

    quint64 key() const { return m_data.key; }
    // The route's name; "" for a location that matched nothing.
    QString name() const { return m_data.name; }
    QString path() const { return m_data.path; }
    QString location() const { return m_data.location; }
    // The location's query, every value as text.
    QVariantMap query() const { return m_data.query; }
    // What the caller handed along with the location (invalid for none).
    QVariant extra() const { return m_data.extra; }
    // The page's typed arguments: {"group": n} for the membership screen
    // when its query holds a whole number; for an activity the extra when
    // it is a map, else the query; empty for the other screens.
    QVariantMap args() const { return m_data.args; }
    // The screen's page, the placeholder while the screen is not built, or
    // the not-found page.
    QUrl page() const { return m_data.page; }
    QString titleKey() const { return m_data.titleKey; }
    bool found() const { return m_data.found; }
    bool placeholder() const { return m_data.placeholder; }

private:
    Data m_data;
};

class AppRouter : public Holder {
    Q_OBJECT
    QML_NAMED_ELEMENT(Navigation)
    QML_SINGLETON
    Q_PROPERTY(qel::RouteEntry* current READ current NOTIFY locationChanged)
    Q_PROPERTY(QString path READ path NOTIFY locationChanged)
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)
    Q_PROPERTY(int depth READ depth NOTIFY locationChanged)
    Q_PROPERTY(bool canPop READ canPop NOTIFY locationChanged)
public:
    // The location every stack starts from.
    static inline const QString startLocation = QStringLiteral("/auth");

    // signedIn answers the login flag; it may throw, which counts as no
    // redirect at all.
    explicit AppRouter(std::function<bool()> signedIn, QObject* parent = nullptr);
    ~AppRouter() override;
    static AppRouter* create(QQmlEngine* engine, QJSEngine*);

    RouteEntry* current() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    QString path() const { return current() ? current()->path() : QString(); }
    QString location() const { return current() ? current()->location() : QString(); }
    int depth() const { return int(m_stack.size()); }
    bool canPop() const { return m_stack.size() > 1; }
    const std::vector<RouteEntry*>& stack() const { return m_stack; }

    // Replaces the whole stack with the location's page.
    Q_INVOKABLE void go(const QString& location, const QVariant& extra = {});
    // Stacks the location's page on the current one.
    Q_INVOKABLE void push(const QString& location, const QVariant& extra = {});
    // Replaces the top page.
    Q_INVOKABLE void replace(const QString& location, const QVariant& extra = {});
    // Takes the top page off with a result for whoever pushed it; false (and
    // nothing happens) when it is the only page.
    Q_INVOKABLE bool pop(const QVariant& result = {});
    // Goes back when there is a page below, else home: the back action of
    // screens that may be the only page.
    Q_INVOKABLE void back();
    // The membership screen's location with an optional plan group.
    Q_INVOKABLE QString vipLocation(const QVariant& group = {}) const;

    // push(), answering the value the page is popped with; an invalid value
    // when it left the stack another way (go, replace, a change of login).
    QCoro::Task<QVariant> pushForResult(QString location, QVariant extra = {});

    // Evaluates the login rule again: a change of the login flag starts over
    // from the start location.
    void refresh();
    // Follows the container's login flag from now on (once), and evaluates
    // the rule at once. A router made before the preferences store loaded
    // (the window can ask for it first) cannot read the flag yet: false
    // then, and the start-up calls it again once the store is there.
    bool followLogin(ProviderContainer& container);

    // What a location leads to under the current login flag (for tests and
    // for checking a stored or outside location before using it).
    RouteEntry::Data resolve(const QString& location, const QVariant& extra = {}) const;

signals:
    void locationChanged();
    // For the view: one page came on top, the top page went (the one below
    // shows again), the top page was exchanged, the whole stack was exchanged.
    void entryPushed(qel::RouteEntry* entry);
    void entryPopped(qel::RouteEntry* top);
    void entryReplaced(qel::RouteEntry* entry);
    void stackReset(qel::RouteEntry* entry);

private:
    RouteEntry* make(const QString& location, const QVariant& extra);
    void release(RouteEntry* entry, const QVariant& result);
    void settle(quint64 key, const QVariant& result);
    bool signedIn(bool* known) const;

    std::function<bool()> m_signedIn;
    std::vector<RouteEntry*> m_stack;
    quint64 m_nextKey = 1;
    std::optional<bool> m_lastSignedIn;
    std::optional<Subscription> m_login;

    struct Waiter {
        std::coroutine_handle<> handle;
        QVariant result;
        bool settled = false;
    };
    std::map<quint64, std::shared_ptr<Waiter>> m_waiters;
};

// The one router of the run (never released). It listens to the login flag.
extern const Provider<AppRouter> appRouterProvider;

// What a page reads about itself: `Route.args.group`, `Route.query.x`,
// `Route.extra`, `Route.entry`. The router's view hosts every page under an
// item holding its entry, and this finds that item above the page.
class RouteAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(qel::RouteEntry* entry READ entry NOTIFY entryChanged)
    Q_PROPERTY(QString name READ name NOTIFY entryChanged)
    Q_PROPERTY(QString path READ path NOTIFY entryChanged)
    Q_PROPERTY(QVariantMap query READ query NOTIFY entryChanged)
    Q_PROPERTY(QVariant extra READ extra NOTIFY entryChanged)
    Q_PROPERTY(QVariantMap args READ args NOTIFY entryChanged)
public:
    explicit RouteAttached(QObject* owner);

    RouteEntry* entry() const;
    QString name() const { return entry() ? entry()->name() : QString(); }
    QString path() const { return entry() ? entry()->path() : QString(); }
    QVariantMap query() const { return entry() ? entry()->query() : QVariantMap(); }
    QVariant extra() const { return entry() ? entry()->extra() : QVariant(); }
    QVariantMap args() const { return entry() ? entry()->args() : QVariantMap(); }

    // The property by which the view's page host carries its entry.
    static constexpr const char* hostProperty = "routeEntry";

signals:
    void entryChanged();

private slots:
    void follow();

private:
    QObject* m_owner;
    mutable QPointer<RouteEntry> m_entry;
    mutable QPointer<QObject> m_host;
};

class Route : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it attached: Route.args")
    QML_ATTACHED(RouteAttached)
public:
    static RouteAttached* qmlAttachedProperties(QObject* object) { return new RouteAttached(object); }
};

}  // namespace qel
