// The router's own page for a place that matches no route, shown through the
// router's view. (Every route has its screen now, so none shows the
// placeholder page.)
#include "core/router/app_router.h"
#include "core/ui/gallery/gallery.h"

namespace {

using namespace qel;

void signedInAt(gallery::Scene& s, const QString& location)
{
    s.container.overrideWith(appRouterProvider, [](Ref&) { return new AppRouter([] { return true; }); });
    s.container.read(appRouterProvider)->push(location);
}

const bool notFound = gallery::add({
    .name = "route-not-found",
    .source = QStringLiteral("qrc:/qt/qml/Qel/Router/RouterView.qml"),
    .fixture = [](gallery::Scene& s) { signedInAt(s, QStringLiteral("/no/such/screen")); },
});

}  // namespace
