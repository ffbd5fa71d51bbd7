#include "core/links/link_schemes.h"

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

}  // namespace qel
