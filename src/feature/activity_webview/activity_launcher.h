#pragma once
// Everything that opens an activity page goes through here: the request
// becomes an ActivityArgs, and "/activity" is pushed with the arguments as
// the navigation's extra and, so that the page can be rebuilt from the
// location alone, as its query. The invite activity opens through the
// service's redirect address.

#include "feature/activity_webview/activity_args.h"
#include "foundation/providers/provider_container.h"

#include <QVariant>
#include <functional>

namespace qel {

class ActivityLauncher {
public:
    // Pushes a location with an extra object (the router's push).
    using Push = std::function<void(const QString& location, const QVariant& extra)>;

    static void open(const Push& push, const QString& bizCode, const QString& url,
                     const std::optional<QString>& title = std::nullopt, bool needLogin = false);
    static void openWith(const Push& push, const ActivityArgs& args);
    // The application router's push.
    static Push routerPush(ProviderContainer& container);
};

class ActivityLauncherInvite {
public:
    // The invite activity (signed in, not signed) at the service's redirect
    // address in the chosen language. Does nothing while no service address
    // has been chosen.
    static void openInvite(ProviderContainer& container, const ActivityLauncher::Push& push);
    // The same on the application's router.
    static void openInvite(ProviderContainer& container);
};

// The base address without one trailing "/", then
// "/api/redirect/activity/invite" with app_key and lang.
QString buildInviteRedirectUrl(const QString& appKey, const QString& baseAddress, const QString& languageCode);

// Scheme, host, port and path of an address: what a log line may show (the
// query of an activity address holds the key, the user id and the signature).
QString addressForLog(const QString& address);

}  // namespace qel
