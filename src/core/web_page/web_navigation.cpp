#include "core/web_page/web_navigation.h"

#include "core/links/link_providers.h"
#include "core/links/link_schemes.h"
#include "foundation/logger/logger.h"

namespace qel {

namespace {

QCoro::Task<void> openOutside(std::shared_ptr<SystemUrlOpener> opener, QUrl url)
{
    try {
        co_await opener->openExternal(std::move(url));
    } catch (...) {
    }
}

void noteRefused(const QUrl& url, const QString& tag)
{
    // The query may carry anything the page put there (a file name, a token).
    Logger::app().warning(tag + QStringLiteral("navigation refused: ") +
                          url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                              .toString()
                              .left(200));
}

}  // namespace

WebNavigationAction decideWebNavigation(const QUrl& url, int navigationType, bool ownHtml)
{
    // "https://bank.example@evil.example/" reads as the bank's to a person.
    if (!url.userInfo().isEmpty())
        return WebNavigationAction::refuse;
    if (isWebScheme(url))
        return WebNavigationAction::stay;
    const auto type = WebNavigationType(navigationType);
    // A page cannot start a main-frame data: document itself; the client's
    // own HTML text is loaded (typed) and reloaded as one.
    if (ownHtml && url.scheme() == u"data" &&
        (type == WebNavigationType::typed || type == WebNavigationType::reload))
        return WebNavigationAction::stay;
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
    noteRefused(url, tag);
    return false;
}

std::optional<QUrl> clickedWebLink(const QUrl& url, int navigationType, const QString& tag)
{
    if (WebNavigationType(navigationType) == WebNavigationType::linkClicked &&
        decideWebNavigation(url, navigationType, false) != WebNavigationAction::refuse)
        return url;
    noteRefused(url, tag);
    return std::nullopt;
}

}  // namespace qel
