#include "core/webview_bridge/handlers/nav_handlers.h"

#include "core/links/link_providers.h"
#include "core/links/link_schemes.h"
#include "core/webview_bridge/bridge_session.h"

namespace qel {

namespace {

BridgeNavigator* shownNavigator(const BridgeContext& context)
{
    return context.isShown() ? context.host->navigator() : nullptr;
}

// Uses up the user's input that made the request; none left refuses it.
void requireGesture(const BridgeContext& context)
{
    if (!context.session || !context.session->takeGesture(context.request.gestureAt))
        throw BridgeFailure(bridge_code::actionFailed, QStringLiteral("a user gesture is required"));
}

}  // namespace

QCoro::Task<api::Json> ClosePageHandler::handle(BridgeContext context)
{
    if (BridgeNavigator* navigator = shownNavigator(context)) {
        if (navigator->canPop())
            navigator->pop();
        else
            navigator->go(QStringLiteral("/"));
    }
    co_return api::Json();
}

QCoro::Task<api::Json> OpenNativeHandler::handle(BridgeContext context)
{
    const QString route = context.requireString("route");
    if (!route.startsWith(u'/'))
        throw BridgeBadParams(QStringLiteral("route 必须以 / 开头"));
    bool replace = context.boolParam("replace").value_or(false);
    if (BridgeNavigator* navigator = shownNavigator(context)) {
        if (!replace && navigator->opensActivity(route)) {
            requireGesture(context);
            replace = navigator->activityPages() >= kMaxActivityPages;
        }
        if (replace)
            navigator->replace(route);
        else
            navigator->push(route);
    }
    co_return api::Json();
}

QCoro::Task<api::Json> OpenUrlHandler::handle(BridgeContext context)
{
    const QString address = context.requireString("url");
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        throw BridgeBadParams(QStringLiteral("url 必须是有效链接"));
    if (!isWebScheme(url))
        throw BridgeBadParams(QStringLiteral("url 仅支持 http/https"));
    // A name and password in the address would be handed to the browser, or
    // dress up a host as another ("https://bank.example@evil.example").
    if (!url.userInfo().isEmpty())
        throw BridgeBadParams(QStringLiteral("url 不能包含用户信息"));
    // A page the client did not open itself opens a window only as a browser
    // lets it: once per input of the user.
    if (context.session && context.session->dispatcher().trust() != BridgeTrust::trusted)
        requireGesture(context);
    const std::shared_ptr<SystemUrlOpener> opener =
        context.ref ? context.ref->read(systemUrlOpenerProvider)->value() : nullptr;
    bool opened = false;
    if (opener)
        opened = co_await opener->openExternal(url);
    if (!opened)
        throw BridgeFailure(bridge_code::actionFailed, QStringLiteral("无法打开链接"));
    co_return api::Json();
}

}  // namespace qel
