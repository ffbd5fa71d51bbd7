/*
 * Hands a web page to the opener held in the container, or opens its address externally when none
 * is set.
 */
#include "core/ui/page_link_context.h"

#include "core/links/app_links.h"

namespace qel {

const Provider<ValueHolder<WebPageOpener>> webPageOpenerProvider(
    QStringLiteral("webPageOpenerProvider"), [](Ref&) { return new ValueHolder<WebPageOpener>(); });

QCoro::Task<void> PageLinkContext::pushWebPage(WebPageRequest page)
{
    return openWebPage(container(), std::move(page));
}

QCoro::Task<void> openWebPage(QPointer<ProviderContainer> ref, WebPageRequest page)
{
    if (!ref)
        co_return;
    // A copy in the coroutine's frame: it outlives the wait even if the holder's value is replaced
    // meanwhile.
    const WebPageOpener opener = ref->read(webPageOpenerProvider)->value();
    if (opener) {
        co_await opener(std::move(page));
        co_return;
    }
    if (page.url)
        co_await app_links::openExternalUrl(ref, *page.url);
}

}  // namespace qel
