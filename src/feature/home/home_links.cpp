#include "feature/home/home_links.h"

#include "core/router/route_table.h"

#include <QStringList>
#include <QUrl>

namespace qel {

QString activityLocation(const QString& bizCode, const QString& url, bool needLogin)
{
    // Each value percent-encoded whole: an address's own "&", "=" and "#"
    // stay inside its value.
    QStringList items;
    auto add = [&](const char* key, const QString& value) {
        items << QLatin1String(key) + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    add("bizCode", bizCode);
    if (!url.isEmpty())
        add("url", url);
    add("needLogin", needLogin ? QStringLiteral("1") : QStringLiteral("0"));
    add("needSignature", QStringLiteral("0"));
    return RoutePaths::activity + u'?' + items.join(u'&');
}

QString inviteActivityLocation() { return activityLocation(QStringLiteral("invite"), QString(), true); }

}  // namespace qel
