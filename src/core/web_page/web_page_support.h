#pragma once
// Small rules the client's web views share: turning a server-given HTML
// fragment into a styled document, and whether a web view takes a
// background colour on this platform.

#include <QString>

namespace qel {

// `html` unchanged when it holds "<html" (exactly, in lower case); else a
// whole UTF-8 document with a mobile viewport, body text, background and
// link colours of the light or dark style, and `html` as its body.
QString wrapHtml(const QString& html, bool dark);

// False on macOS, where web views cannot take a background colour.
bool supportsWebViewBackgroundColor();
bool supportsWebViewBackgroundColor(const QString& operatingSystem);

}  // namespace qel
