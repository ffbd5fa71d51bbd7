/*
 * Gives the activity launchers a push function tied to the container's router, through which both
 * kinds of activity are opened.
 */
#include "feature/home/home_links.h"

#include "core/router/app_router.h"
#include "feature/activity_webview/activity_launcher.h"

#include <QPointer>

namespace qel {

namespace {

ActivityLauncher::Push pushOn(ProviderContainer& container)
{
    // Held weakly, because the returned function can outlive this call; a push after the router
    // has gone does nothing.
    QPointer<AppRouter> router = container.read(appRouterProvider);
    return [router](const QString& location, const QVariant& extra) {
        if (router)
            router->push(location, extra);
    };
}

}  // namespace

void openHomeActivity(ProviderContainer& container, const QString& bizCode, const QString& url)
{
    ActivityLauncher::open(pushOn(container), bizCode, url);
}

void openInviteActivity(ProviderContainer& container) { ActivityLauncherInvite::openInvite(container, pushOn(container)); }

}  // namespace qel
