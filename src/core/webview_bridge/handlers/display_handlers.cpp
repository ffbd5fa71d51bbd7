/*
 * Shows toasts, the loading indicator and the title on behalf of a page. Message and title go
 * through readableText before they are displayed. The toast and loading methods find the sink
 * through the context's container and record in the session what they put up, so that it can go
 * away with the page. With no sink or title callback they still answer null.
 */
#include "core/webview_bridge/handlers/display_handlers.h"

#include "core/network/http_client_provider.h"
#include "core/webview_bridge/bridge_session.h"

#include <limits>

namespace qel {

namespace {

std::shared_ptr<ToastSink> toasts(const BridgeContext& context)
{
    return context.ref ? context.ref->read(toastSinkProvider)->value() : nullptr;
}

}  // namespace

QCoro::Task<api::Json> ShowToastHandler::handle(BridgeContext context)
{
    const QString message = readableText(context.requireString("message"));
    const QString type = context.stringParam("type").value_or(QStringLiteral("info"));
    std::optional<int> duration;
    // Clamped while still 64 bits wide, then narrowed: -5 becomes 0 and 3000000000 becomes
    // 2147483647 instead of wrapping. An absent duration is passed on as no value, not as 0.
    if (const std::optional<qint64> given = context.intParam("duration"))
        duration = int(std::clamp<qint64>(*given, 0, std::numeric_limits<int>::max()));
    const std::shared_ptr<ToastSink> sink = toasts(context);
    if (!sink)
        co_return api::Json();
    // Its toasts go with the page (the toast keeps its own ceiling on time).
    const quint64 id = sink->pageToast(type, message, duration);
    // An id of 0 is not recorded in the session.
    if (id && context.session)
        context.session->noteToast(id);
    co_return api::Json();
}

QCoro::Task<api::Json> ShowLoadingHandler::handle(BridgeContext context)
{
    const QString message = readableText(context.stringParam("message").value_or(QStringLiteral("加载中...")));
    if (const std::shared_ptr<ToastSink> sink = toasts(context)) {
        sink->loading(message);
        if (context.session)
            context.session->setLoadingShown(true);
    }
    co_return api::Json();
}

QCoro::Task<api::Json> HideLoadingHandler::handle(BridgeContext context)
{
    if (const std::shared_ptr<ToastSink> sink = toasts(context))
        sink->hide();
    // Cleared even when there is no sink, whereas ShowLoadingHandler sets the flag only after a
    // sink was told to show the indicator.
    if (context.session)
        context.session->setLoadingShown(false);
    co_return api::Json();
}

QCoro::Task<api::Json> SetTitleHandler::handle(BridgeContext context)
{
    const QString title = readableText(context.requireString("title"));
    if (m_onTitle)
        m_onTitle(title);
    co_return api::Json();
}

}  // namespace qel
