/*
 * Holds the fixed list of screens and answers questions about it: which entry has a path or name,
 * and where a location must lead instead. The table is built once, on the first call of
 * routeTable(), and both finders walk it in order and hand out pointers into it. The login rule
 * and the location builder use the path constants alone, so they work without the table.
 */
#include "core/router/route_table.h"

#include <QFile>
#include <QUrlQuery>

namespace qel {

namespace {

// Module and page become the resource address: "Vip" and "VIPPage" give
// "qrc:/qt/qml/Qel/Vip/VIPPage.qml".
RouteDef route(const char* name, const QString& path, const char* titleKey, const char* module, const char* page)
{
    return RouteDef{QString::fromLatin1(name), path, QString::fromLatin1(titleKey),
                    QStringLiteral("qrc:/qt/qml/Qel/%1/%2.qml").arg(QLatin1String(module), QLatin1String(page))};
}

}  // namespace

bool RouteDef::pageExists() const
{
    // QFile does not open "qrc:" addresses, so the path is tested in its ":/" form:
    // "qrc:/qt/qml/Qel/Home/HomePage.qml" is looked up as ":/qt/qml/Qel/Home/HomePage.qml".
    // Another scheme answers false.
    const QUrl url(page);
    return url.scheme() == QLatin1String("qrc") && QFile::exists(u':' + url.path());
}

const QList<RouteDef>& routeTable()
{
    using namespace RoutePaths;
    // One line per screen. A screen's module that puts its page where the
    // last two columns say replaces the placeholder without touching this.
    static const QList<RouteDef> table = {
        route("home", home, "home.title", "Home", "HomePage"),
        route("auth", auth, "auth.signIn", "Auth", "AuthPage"),
        route("vip", vip, "vip.title", "Vip", "VIPPage"),
        route("settings", settings, "settings.title", "Settings", "SettingsPage"),
        route("history", history, "history.title", "History", "HistoryPage"),
        route("help", help, "help.title", "Help", "HelpSupportPage"),
        route("about", about, "about.title", "About", "AboutPage"),
        route("announcements", announcements, "announcements.title", "Announcements", "AnnouncementsPage"),
        route("profile", profile, "profile.title", "Profile", "ProfilePage"),
        route("bindAuth", bindAuth, "profile.bindNow", "Bind", "BindAuthPage"),
        route("terms", terms, "about.termsOfService", "Terms", "TermsPage"),
        route("privacy", privacy, "about.privacyPolicy", "Privacy", "PrivacyPage"),
        route("dnsLeakTest", dnsLeakTest, "dnsLeakTest.title", "DnsLeakTest", "DnsLeakTestPage"),
        route("ActivityWebView", activity, "activity.title", "ActivityWebview", "ActivityWebViewPage"),
        route("orders", orders, "order.title", "Payment", "OrdersPage"),
        route("servers", servers, "servers.title", "Servers", "ServersPage"),
        route("devices", devices, "qelPages.devices", "QelPages", "DevicesPage"),
        route("passwordReset", passwordReset, "qelPages.passwordReset", "QelPages", "PasswordResetPage"),
        route("deleteAccount", deleteAccount, "qelPages.deleteAccount", "QelPages", "DeleteAccountPage"),
        route("feedback", feedback, "services.feedback.title", "QelPages", "FeedbackPage"),
        route("rewards", rewards, "services.rewards.title", "Rewards", "RewardsPage"),
        route("changePassword", changePassword, "services.password.title", "QelPages", "ChangePasswordPage"),
        route("webPage", webPage, "activity.title", "WebPage", "LinkWebPage"),
    };
    // The list is const and static, so pointers into it stay valid until the program ends.
    return table;
}

// The whole string is compared, so a query must be cut off first: "/vip" matches, "/vip?group=200"
// does not.
const RouteDef* findRoute(const QString& path)
{
    for (const RouteDef& r : routeTable())
        if (r.path == path)
            return &r;
    return nullptr;
}

// Names are case-sensitive and need not resemble the path: "ActivityWebView" finds "/activity".
const RouteDef* findRouteByName(const QString& name)
{
    for (const RouteDef& r : routeTable())
        if (r.name == name)
            return &r;
    return nullptr;
}

QString vipLocation(std::optional<int> group)
{
    // Absence is tested, not zero: group 0 still gives "/vip?group=0".
    if (!group)
        return RoutePaths::vip;
    return RoutePaths::vip + QStringLiteral("?group=") + QString::number(*group);
}

// Takes a bare path without a query. The two rules cannot bounce a user back and forth: signed
// out, "/vip" leads to "/auth", which may then be shown; signed in, "/auth" leads to "/", which
// may be shown too. A path outside the table is treated like any other.
std::optional<QString> loginRedirect(const QString& path, bool signedIn)
{
    if (signedIn)
        return path == RoutePaths::auth ? std::optional<QString>(RoutePaths::home) : std::nullopt;
    // A link's web page may open over the sign-in screens too.
    if (path == RoutePaths::auth || path == RoutePaths::terms || path == RoutePaths::privacy || path == RoutePaths::webPage)
        return std::nullopt;
    return RoutePaths::auth;
}

QUrl notFoundPage() { return QUrl(QStringLiteral("qrc:/qt/qml/Qel/Router/NotFoundPage.qml")); }

QUrl placeholderPage() { return QUrl(QStringLiteral("qrc:/qt/qml/Qel/Router/PlaceholderPage.qml")); }

}  // namespace qel
