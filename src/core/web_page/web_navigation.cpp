/*
 * Sorts each address a page wants to visit into staying in the view, going to the system opener or
 * being refused. One function without side effects makes the decision, and the two entry points
 * act on it: one answers whether the view may proceed, the other hands a clicked address back to
 * its caller. Refusals from both end in the same log note.
 */
#include "core/web_page/web_navigation.h"

#include "core/links/link_providers.h"
#include "core/links/link_schemes.h"
#include "foundation/logger/logger.h"

namespace qel {

namespace {

// The caller does not await this task, so the opener and address are taken by value to outlive the
// call, and errors stop here.
QCoro::Task<void> openOutside(std::shared_ptr<SystemUrlOpener> opener, QUrl url)
{
    try {
        co_await opener->openExternal(std::move(url));
    } catch (...) {
    }
}

}  // namespace

void noteWebRefusal(const QString& tag, const QString& what, const QUrl& url)
{
    Logger::app().warning(tag + what + QStringLiteral(" refused: ") +
                          url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                              .toString()
                              .left(200));
}

WebNavigationAction decideWebNavigation(const QUrl& url, int navigationType, bool ownHtml)
{
    // "https://bank.example@evil.example/" reads as the bank's to a person.
    if (!url.userInfo().isEmpty())
        return WebNavigationAction::refuse;
    if (isWebScheme(url))
        return WebNavigationAction::stay;
    // A number outside the enum matches none of the comparisons below and ends in refusal.
    const auto type = WebNavigationType(navigationType);
    // A page cannot start a main-frame data: document itself; the client's
    // own HTML text is loaded (typed) and reloaded as one.
    if (ownHtml && url.scheme() == u"data" &&
        (type == WebNavigationType::typed || type == WebNavigationType::reload))
        return WebNavigationAction::stay;
    // Type 0 with a plain mail address goes outside; the same address from a redirect (6) is
    // refused.
    if (type == WebNavigationType::linkClicked && isPlainMailAddress(url))
        return WebNavigationAction::openOutside;
    return WebNavigationAction::refuse;
}

bool admitWebNavigation(const QPointer<ProviderContainer>& ref, const QUrl& url, int navigationType, bool ownHtml,
                        const QString& tag)
{
    switch (decideWebNavigation(url, navigationType, ownHtml)) {
    case WebNavigationAction::stay:
        return true;
    case WebNavigationAction::openOutside: {
        std::shared_ptr<SystemUrlOpener> opener;
        try {
            // The container may already be gone or the read may throw; the opener then stays null,
            // nothing is opened, and the view still stays where it is.
            opener = ref ? ref->read(systemUrlOpenerProvider)->value() : nullptr;
        } catch (...) {
        }
        if (opener)
            openOutside(std::move(opener), url);
        return false;
    }
    case WebNavigationAction::refuse:
        break;
    }
    noteWebRefusal(tag, QStringLiteral("navigation"), url);
    return false;
}

std::optional<QUrl> clickedWebLink(const QUrl& url, int navigationType, const QString& tag)
{
    // Passing false for ownHtml keeps data: addresses out. Both stay and openOutside count as
    // accepted here, because the caller opens the address.
    if (WebNavigationType(navigationType) == WebNavigationType::linkClicked &&
        decideWebNavigation(url, navigationType, false) != WebNavigationAction::refuse)
        return url;
    noteWebRefusal(tag, QStringLiteral("navigation"), url);
    return std::nullopt;
}

}  // namespace qel
