/*
 * Builds a themed document around an HTML fragment and tells from the operating system's name
 * whether a web view can take a background colour.
 */
#include "core/web_page/web_page_support.h"

#include <QSysInfo>

namespace qel {

QString wrapHtml(const QString& html, bool dark)
{
    // A text that brings its own document keeps its own style, so `dark` has no effect on it.
    if (html.contains(QStringLiteral("<html")))
        return html;
    const QString text = dark ? QStringLiteral("#E5E7EB") : QStringLiteral("#1F2937");
    const QString background = dark ? QStringLiteral("#0B1020") : QStringLiteral("#FFFFFF");
    const QString link = dark ? QStringLiteral("#818CF8") : QStringLiteral("#4338CA");
    // Joined with + and not arg(), so a "%1" inside `html` stays as it is; the fragment goes in
    // unescaped, as markup.
    return QStringLiteral("<!DOCTYPE html><html><head>"
                          "<meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                          "<style>body{font-family:-apple-system,Roboto,sans-serif;font-size:15px;line-height:1.6;color:") +
           text + QStringLiteral(";background:") + background +
           QStringLiteral(";margin:16px;word-wrap:break-word}img{max-width:100%;height:auto}a{color:") + link +
           QStringLiteral("}</style></head><body>") + html + QStringLiteral("</body></html>");
}

bool supportsWebViewBackgroundColor(const QString& operatingSystem)
{
    // Any other name, even an empty one, counts as supported.
    return operatingSystem.toLower() != u"macos";
}

bool supportsWebViewBackgroundColor()
{
    return supportsWebViewBackgroundColor(QSysInfo::productType());
}

}  // namespace qel
