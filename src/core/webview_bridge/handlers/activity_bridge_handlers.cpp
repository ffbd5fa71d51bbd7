/*
 * Builds the list of methods for one activity page from handlers of two lifetimes. Those without
 * state are created on the first call and shared by every later list, while those holding a
 * callback or the wait time are made anew for each call, so one page's callbacks stay out of
 * another page's list.
 */
#include "core/webview_bridge/handlers/activity_bridge_handlers.h"

namespace qel {

BridgeHandlerList buildActivityBridgeHandlers(ActivityBridgeCallbacks callbacks)
{
    // The methods without state are shared by every page.
    static const auto userInfo = std::make_shared<GetUserInfoHandler>();
    static const auto token = std::make_shared<GetTokenHandler>();
    static const auto appInfo = std::make_shared<GetAppInfoHandler>();
    static const auto deviceInfo = std::make_shared<GetDeviceInfoHandler>();
    static const auto toast = std::make_shared<ShowToastHandler>();
    static const auto showLoading = std::make_shared<ShowLoadingHandler>();
    static const auto hideLoading = std::make_shared<HideLoadingHandler>();
    static const auto closePage = std::make_shared<ClosePageHandler>();
    static const auto openNative = std::make_shared<OpenNativeHandler>();
    static const auto openUrl = std::make_shared<OpenUrlHandler>();
    static const auto copy = std::make_shared<CopyToClipboardHandler>();
    static const auto share = std::make_shared<ShareInvokeHandler>();
    static const auto track = std::make_shared<TrackEventHandler>();
    static const auto http = std::make_shared<HttpRequestHandler>();

    // A handler that gains per-page data has to be made here rather than among the statics above.
    // Each callback is moved out of the by-value parameter just once; signInWaitMs is a plain
    // number and is copied.
    return {
        userInfo,
        token,
        std::make_shared<RequireLoginHandler>(callbacks.signInWaitMs),
        appInfo,
        deviceInfo,
        toast,
        showLoading,
        hideLoading,
        std::make_shared<SetTitleHandler>(std::move(callbacks.onTitle)),
        closePage,
        openNative,
        openUrl,
        copy,
        share,
        track,
        http,
        std::make_shared<AppReadyHandler>(std::move(callbacks.onReady)),
        std::make_shared<EmitEventHandler>(std::move(callbacks.onEmit)),
    };
}

}  // namespace qel
