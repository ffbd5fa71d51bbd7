/*
 * Supplies the side rail from one static list of items. QML gets the list as two slices of maps
 * and passes an item's key back to ask whether it is selected or to activate it, which moves the
 * router or opens the invite. Separately, a watch on the unread bulletin count drives the dot.
 */
#include "feature/app/nav_rail_model.h"

#include "core/notices/notice_providers.h"
#include "core/router/app_router.h"
#include "feature/activity_webview/activity_launcher.h"
#include "foundation/logger/logger.h"

namespace qel {

namespace {

QVariantMap toMap(const NavRailItem& i)
{
    return {{QStringLiteral("key"), i.key},
            {QStringLiteral("icon"), i.icon},
            {QStringLiteral("labelKey"), i.labelKey},
            {QStringLiteral("path"), i.path}};
}

}  // namespace

// The order is part of the contract: mainItems takes the first eight entries and footerItems the
// rest. Inserting or removing an entry above "settings" means changing the 8 in both. Keys must
// stay unique, because lookups stop at the first match.
const QList<NavRailItem>& NavRailModel::items()
{
    using namespace RoutePaths;
    static const QList<NavRailItem> list = {
        {QStringLiteral("home"), QStringLiteral("home"), QStringLiteral("drawer.home"), home},
        {QStringLiteral("vip"), QString(), QStringLiteral("drawer.vipMembership"), vip},
        {QStringLiteral("history"), QStringLiteral("bar-chart-3"), QStringLiteral("drawer.usageHistory"), history},
        {QStringLiteral("announcements"), QStringLiteral("megaphone"), QStringLiteral("drawer.announcements"),
         announcements},
        {QStringLiteral("dnsLeakTest"), QStringLiteral("shield"), QStringLiteral("drawer.dnsLeakTest"), dnsLeakTest},
        {QStringLiteral("invite"), QStringLiteral("users"), QStringLiteral("drawer.inviteFriends"), QString()},
        {QStringLiteral("rewards"), QStringLiteral("star"), QStringLiteral("services.rewards.title"), rewards},
        {QStringLiteral("about"), QStringLiteral("info"), QStringLiteral("drawer.about"), about},
        {QStringLiteral("settings"), QStringLiteral("settings"), QStringLiteral("drawer.settings"), settings},
        {QStringLiteral("help"), QStringLiteral("help-circle"), QStringLiteral("drawer.helpAndSupport"), help},
    };
    return list;
}

bool NavRailModel::selects(const NavRailItem& item, const QString& path)
{
    // Every string starts with the empty string, so without this test the invite would be selected
    // on every screen.
    if (item.path.isEmpty())
        return false;
    // The home path is a prefix of the other paths, so it needs an exact match.
    if (item.path == RoutePaths::home)
        return path == RoutePaths::home;
    // A prefix match keeps the item selected on nested screens: an item at "/history" also matches
    // "/history/day".
    return path.startsWith(item.path);
}

QVariantList NavRailModel::mainItems() const
{
    QVariantList out;
    for (const NavRailItem& i : items().mid(0, 8))
        out << toMap(i);
    return out;
}

QVariantList NavRailModel::footerItems() const
{
    QVariantList out;
    // Starts where mainItems stops, which leaves "settings" and "help".
    for (const NavRailItem& i : items().mid(8))
        out << toMap(i);
    return out;
}

QelGradient NavRailModel::gradient()
{
    return QelGradient::vertical({{0.0, argb(0xFF4338CA)}, {0.5, argb(0xFF6B21A8)}, {1.0, argb(0xFF9D174D)}});
}

bool NavRailModel::isSelected(const QString& key, const QString& path) const
{
    for (const NavRailItem& i : items())
        if (i.key == key)
            return selects(i, path);
    // An unknown key selects nothing.
    return false;
}

void NavRailModel::activate(const QString& key)
{
    AppRouter* router = read(appRouterProvider);
    if (!router)
        return;
    for (const NavRailItem& i : items()) {
        if (i.key != key)
            continue;
        // An empty path marks the invite, which needs the container instead of a route.
        if (!i.path.isEmpty())
            router->go(i.path);
        else if (container())
            ActivityLauncherInvite::openInvite(*container());
        return;
    }
}

void NavRailModel::bind(ProviderContainer&)
{
    // The dot is optional: a count that cannot be had shows none.
    try {
        // An exception from the watch ends here, so the rail still binds and m_unread keeps its 0.
        watchUnread();
    } catch (...) {
        Logger::named(QStringLiteral("NavRailModel")).info(QStringLiteral("no unread count: ") + currentErrorInfo().error);
    }
}

void NavRailModel::watchUnread()
{
    watch(bulletinUnreadCountProvider, [this](UnreadCountHolder* h) {
        // A count still loading or failed counts as none.
        const qint64 n = h->state().kind() == AsyncValue<qint64>::Kind::Data ? h->state().value() : 0;
        if (n != m_unread) {
            // QML sees only whether the count is above zero, so the signal follows that and not
            // the number: 3 to 2 stays silent, 1 to 0 emits.
            const bool before = hasUnread();
            m_unread = n;
            if (before != hasUnread())
                emit hasUnreadChanged();
        }
    });
}

}  // namespace qel

#include "moc_nav_rail_model.cpp"
