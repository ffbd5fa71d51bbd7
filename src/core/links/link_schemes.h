#pragma once
// Which addresses the client hands on. Addresses come from the service
// (notices, the float ball, redirects, agreements, links): only web pages go
// to the in-app page, and only web pages, mail and telephone addresses go to
// the platform's handler; every other scheme is refused.

#include <QUrl>

namespace qel {

// "http" or "https".
bool isWebScheme(const QUrl& url);
// A web page, "mailto" or "tel".
bool isExternalScheme(const QUrl& url);

}  // namespace qel
