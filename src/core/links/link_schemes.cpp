/*
 * Decides by scheme, user information and mail fields which addresses may be opened, with
 * mayOpenOutside combining the narrower tests.
 */
#include "core/links/link_schemes.h"

#include <QUrlQuery>
#include <algorithm>

namespace qel {

bool isWebScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

bool isExternalScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return isWebScheme(url) || scheme == u"mailto" || scheme == u"tel";
}

bool isPlainMailAddress(const QUrl& url)
{
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0 || !url.userInfo().isEmpty())
        return false;
    static const QStringList allowed{QStringLiteral("to"), QStringLiteral("cc"), QStringLiteral("bcc"),
                                     QStringLiteral("subject"), QStringLiteral("body")};
    // Names are decoded and lowered before comparing, so "Subject" passes and "%61ttach" is
    // refused as "attach". Without a query the list is empty and the test passes.
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    return std::all_of(items.begin(), items.end(),
                       [](const auto& item) { return allowed.contains(item.first.toLower()); });
}

bool mayOpenOutside(const QUrl& url)
{
    if (!isExternalScheme(url) || !url.userInfo().isEmpty())
        return false;
    // Web and telephone addresses are accepted at this point; only mail has its fields examined as
    // well.
    return url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0 || isPlainMailAddress(url);
}

}  // namespace qel
