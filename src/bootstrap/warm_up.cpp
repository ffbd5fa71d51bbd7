#include "bootstrap/warm_up.h"

#include "core/router/route_table.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include <memory>

namespace qel {

QList<QUrl> warmedScreens()
{
    QList<QUrl> urls;
    for (const RouteDef& r : routeTable())
        if (r.path == RoutePaths::home)
            urls << QUrl(r.page);
    return urls;
}

void warmFirstScreens(QQmlEngine& engine, QQuickWindow& window)
{
    // After the first frame: the splash shows at once, and the loading
    // overlaps its opening pause instead of delaying it.
    QPointer<QQmlEngine> target(&engine);
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(&window, &QQuickWindow::frameSwapped, &engine, [target, once] {
        QObject::disconnect(*once);
        if (!target)
            return;
        for (const QUrl& url : warmedScreens())
            new QQmlComponent(target, url, QQmlComponent::Asynchronous, target);
    });
}

}  // namespace qel
