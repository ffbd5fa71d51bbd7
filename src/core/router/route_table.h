#pragma once
// Every screen of the client is a route: a name, a path, the page that shows
// it and the title its placeholder shows until that page exists. This table
// is the one place that lists them; nothing reaches a screen around it.

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace qel {

struct RouteDef {
    QString name;
    QString path;
    // The text key of the screen's title.
    QString titleKey;
    // The page's file in the resources, by its screen module's URI:
    // "qrc:/qt/qml/Qel/Home/HomePage.qml" for module Qel.Home.
    QString page;

    // Whether the screen's module has put its page into the resources.
    bool pageExists() const;
};

namespace RoutePaths {
inline const QString home = QStringLiteral("/");
inline const QString auth = QStringLiteral("/auth");
inline const QString vip = QStringLiteral("/vip");
inline const QString settings = QStringLiteral("/settings");
inline const QString history = QStringLiteral("/history");
inline const QString help = QStringLiteral("/help");
inline const QString about = QStringLiteral("/about");
inline const QString announcements = QStringLiteral("/announcements");
inline const QString profile = QStringLiteral("/profile");
inline const QString bindAuth = QStringLiteral("/bind/auth");
inline const QString terms = QStringLiteral("/terms");
inline const QString privacy = QStringLiteral("/privacy");
inline const QString dnsLeakTest = QStringLiteral("/dns-leak-test");
inline const QString activity = QStringLiteral("/activity");
inline const QString orders = QStringLiteral("/orders");
inline const QString servers = QStringLiteral("/servers");
inline const QString devices = QStringLiteral("/devices");
inline const QString passwordReset = QStringLiteral("/password-reset");
inline const QString deleteAccount = QStringLiteral("/delete-account");
inline const QString feedback = QStringLiteral("/feedback");
inline const QString rewards = QStringLiteral("/rewards");
inline const QString changePassword = QStringLiteral("/change-password");
// The in-app web page of a link or an agreement text (what to show comes as
// the navigation extra: title, url, html).
inline const QString webPage = QStringLiteral("/web");
}  // namespace RoutePaths

// The routes in the router's order.
const QList<RouteDef>& routeTable();
// The route whose path equals path exactly; null for none.
const RouteDef* findRoute(const QString& path);
const RouteDef* findRouteByName(const QString& name);

// "/vip", or "/vip?group=200" with a plan group to preselect.
QString vipLocation(std::optional<int> group = std::nullopt);

// Where the login rule sends a path: signed out, everything but the sign-in
// screen and the two agreements leads to "/auth"; signed in, "/auth" leads
// home. None when the path may be shown.
std::optional<QString> loginRedirect(const QString& path, bool signedIn);

// The pages the router shows for locations without a screen.
QUrl notFoundPage();
QUrl placeholderPage();

}  // namespace qel
