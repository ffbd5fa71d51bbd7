#include "bootstrap/warm_up.h"

#include "core/router/route_table.h"
#include "foundation/utils/heap_trim.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

#include <functional>
#include <memory>

namespace qel {

namespace {

// Runs then on the context's thread once, after the window's next frame.
void afterNextFrame(QQuickWindow& window, QObject* context, std::function<void()> then)
{
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(&window, &QQuickWindow::frameSwapped, context, [once, then = std::move(then)] {
        QObject::disconnect(*once);
        then();
    });
}

}  // namespace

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
    afterNextFrame(window, &engine, [target] {
        if (!target)
            return;
        for (const QUrl& url : warmedScreens())
            new QQmlComponent(target, url, QQmlComponent::Asynchronous, target);
    });
}

void releaseStartupMemoryAfterNextFrame(QQuickWindow& window)
{
    // The splash, its decoded pictures and the start-up's passing data are
    // freed by then, scattered through the heap among what stays: without a
    // trim the process keeps those pages for its whole run. The trim runs on
    // the window's thread once the frame is out, as the old tree is deleted
    // in the loop pass after the switch.
    QQuickWindow* w = &window;
    afterNextFrame(window, w, [w] { QTimer::singleShot(0, w, [] { returnFreedHeapToSystem(); }); });
}

}  // namespace qel
