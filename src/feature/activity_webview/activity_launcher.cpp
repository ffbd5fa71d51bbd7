/*
 * Turns a request for an activity into arguments and a push on a router given as a callable.
 * open() and openInvite() both end in openWith(), which sends the arguments twice, as the
 * location's query and as the extra value. The invite path first reads the service's base address
 * and the language from the container and builds the redirect address from them.
 */
#include "feature/activity_webview/activity_launcher.h"

#include "core/api/build_settings.h"
#include "core/localization/locale_preferences.h"
#include "gen/translations.h"
#include "core/network/desktop_redirect_resolver.h"
#include "core/network/http_client_provider.h"
#include "core/router/app_router.h"
#include "foundation/logger/logger.h"

#include <QPointer>

#include <QUrl>

namespace qel {

void ActivityLauncher::open(const Push& push, const QString& bizCode, const QString& url,
                            const std::optional<QString>& title, bool needLogin)
{
    openWith(push, ActivityArgs({.bizCode = bizCode, .url = url, .title = title, .needLogin = needLogin}));
}

void ActivityLauncher::openWith(const Push& push, const ActivityArgs& args)
{
    if (push)
        push(args.location(), QVariant::fromValue(args));
}

ActivityLauncher::Push ActivityLauncher::routerPush(ProviderContainer& container)
{
    // The push may be kept longer than the router lives; the guarded pointer makes a later call do
    // nothing.
    QPointer<AppRouter> router;
    try {
        router = container.read(appRouterProvider);
    } catch (...) {
        Logger::app().warning(QStringLiteral("ActivityLauncher no router: ") + currentErrorInfo().error);
    }
    return [router](const QString& location, const QVariant& extra) {
        if (router)
            router->push(location, extra);
    };
}

void ActivityLauncherInvite::openInvite(ProviderContainer& container)
{
    openInvite(container, ActivityLauncher::routerPush(container));
}

void ActivityLauncherInvite::openInvite(ProviderContainer& container, const ActivityLauncher::Push& push)
{
    QString base;
    try {
        // A failing read leaves the base empty, which ends the call below just as an unset address
        // does.
        base = container.read(httpClientProvider)->client()->api()->engine()->options().baseUrl.toString();
    } catch (...) {
    }
    if (base.isEmpty())
        return;
    // English stands if the preference can't be read; the activity still opens.
    AppLocale locale = AppLocale::en;
    try {
        locale = container.read(localePreferencesProvider)->value();
    } catch (...) {
    }
    const QString address = buildInviteRedirectUrl(build::appKey(), base, languageCode(locale));
    Logger::app().info(QStringLiteral("ActivityLauncherInvite openInvite url=") + addressForLog(address));
    ActivityLauncher::open(push, QStringLiteral("invite"), address,
                           translations(locale)[u"drawer.inviteFriends"].text(), true);
}

QString buildInviteRedirectUrl(const QString& appKey, const QString& baseAddress, const QString& languageCode)
{
    QString base = baseAddress;
    if (base.endsWith(u'/'))
        base.chop(1);
    QUrl url(base + QStringLiteral("/api/redirect/activity/invite"));
    // The pairs are already form-encoded, so strict mode takes the text as it is, with no tolerant
    // correction of its percent signs.
    url.setQuery(formEncode(TextPairs{{QStringLiteral("app_key"), appKey}, {QStringLiteral("lang"), languageCode}}),
                 QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

QString addressForLog(const QString& address)
{
    return redirectEndpoint(QUrl(address)).toString(QUrl::FullyEncoded);
}

}  // namespace qel
