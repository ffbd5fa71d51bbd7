#pragma once
// What the client's web views (activity, in-app page, agreements) do with
// each navigation their page asks for. The web engine hands an address of a
// scheme it does not show to the desktop's handler itself, so every view
// decides first: web pages stay in the view; a mail address goes to the
// system opener, and only on a user's click; anything else (file shares,
// remote shells and desktops, telephone, unknown schemes, a mail address with
// an attachment, any address with a user name or password) is refused and
// noted without its query.

#include "foundation/providers/provider_container.h"

#include <QPointer>
#include <QUrl>
#include <optional>

namespace qel {

// The engine's navigation types (WebEngineNavigationRequest.navigationType).
enum class WebNavigationType { linkClicked = 0, typed = 1, formSubmitted = 2, backForward = 3, reload = 4, other = 5,
                               redirect = 6 };

enum class WebNavigationAction { stay, openOutside, refuse };

// `ownHtml`: the view shows an HTML text the client loaded itself, whose
// document (a data: address) it loads and reloads. The engine asks about a
// scheme it does not show only when the user's input started the navigation.
WebNavigationAction decideWebNavigation(const QUrl& url, int navigationType, bool ownHtml);

// Notes on the app log under `tag` that a `what` ("navigation",
// "download") to `url` was refused, the address without its query (which
// may carry anything the page put there).
void noteWebRefusal(const QString& tag, const QString& what, const QUrl& url);

// Decides, hands an address that goes outside to the system opener, notes a
// refusal on the app log under `tag`; true when the view may go there.
bool admitWebNavigation(const QPointer<ProviderContainer>& ref, const QUrl& url, int navigationType, bool ownHtml,
                        const QString& tag);

// For a view that shows one document of the client's own and follows no
// navigation (the home notice): a user's click on an address the rule above
// lets out of a view (a web page, a plain mail address) is answered, for the
// client's link handling to open; anything else, and anything not clicked, is
// refused and noted as above.
std::optional<QUrl> clickedWebLink(const QUrl& url, int navigationType, const QString& tag);

}  // namespace qel
