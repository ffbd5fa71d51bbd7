#pragma once
// The eighteen methods an activity page may call, in their fixed order.

#include "core/webview_bridge/bridge_dispatcher.h"
#include "core/webview_bridge/handlers/app_handlers.h"
#include "core/webview_bridge/handlers/http_request_handler.h"
#include "core/webview_bridge/handlers/nav_handlers.h"
#include "core/webview_bridge/handlers/share_handlers.h"
#include "core/webview_bridge/handlers/display_handlers.h"
#include "core/webview_bridge/handlers/user_handlers.h"

namespace qel {

// What the activity page gives its methods: the header title, the page
// script's acknowledgement and its events.
struct ActivityBridgeCallbacks {
    EmitEventHandler::Callback onEmit;
    std::function<void()> onReady;
    std::function<void(const QString&)> onTitle;
    // How long "auth.requireLogin" waits for a sign-in.
    qint64 signInWaitMs = RequireLoginHandler::kDefaultWaitMs;
};

BridgeHandlerList buildActivityBridgeHandlers(ActivityBridgeCallbacks callbacks);

}  // namespace qel
