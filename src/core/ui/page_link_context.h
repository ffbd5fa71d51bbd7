#pragma once
// The link context of a screen's view-model: shown while its page item is
// visible in a window, floating messages at the bottom of the screen, and
// in-app web pages handed to whoever shows them (webPageOpenerProvider, set
// by the shell). Without an opener a web address goes to the system's
// browser instead.

#include "core/ui/toast_sinks.h"

#include <functional>

namespace qel {

// Shows the in-app web page and completes when the user closes it.
using WebPageOpener = std::function<QCoro::Task<void>(WebPageRequest)>;

extern const Provider<ValueHolder<WebPageOpener>> webPageOpenerProvider;

// Opens the page with the container's opener, else (no opener) its address
// in the system's browser.
QCoro::Task<void> openWebPage(QPointer<ProviderContainer> container, WebPageRequest page);

class PageLinkContext : public ViewLinkContext {
public:
    PageLinkContext(ProviderContainer& container, QQuickItem* view, QObject* parent = nullptr)
        : ViewLinkContext(container, view, parent)
    {
    }
    QCoro::Task<void> pushWebPage(WebPageRequest page) override;
};

}  // namespace qel
