#pragma once
// Which addresses the client hands on. Addresses come from the service
// (notices, the float ball, redirects, agreements, links) and from pages in
// the client's web views: only web pages go to the in-app page, and only web
// pages, mail and telephone addresses go to the platform's handler; every
// other scheme is refused.

#include <QUrl>

namespace qel {

// "http" or "https".
bool isWebScheme(const QUrl& url);
// A web page, "mailto" or "tel".
bool isExternalScheme(const QUrl& url);

// A mail address that may go to the mail program: no user name or password
// and none of the fields beyond to, cc, bcc, subject and body (an "attach"
// field would send a file of this computer).
bool isPlainMailAddress(const QUrl& url);

// What the platform's handler may be given, whoever asks: an allowed scheme,
// no user name or password ("https://bank.example@evil.example/" reads as
// the bank's to a person), and mail only as a plain mail address.
bool mayOpenOutside(const QUrl& url);

}  // namespace qel
