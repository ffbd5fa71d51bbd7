// The about page with the application's name and version, and while the
// application information is not known.

#include "core/app_info/app_info_entity.h"
#include "core/ui/gallery/gallery.h"

namespace {

using qel::AppInfoEntity;
using qel::AsyncHolder;
using qel::AsyncValue;
using qel::gallery::Scene;

constexpr const char* kPage = "qrc:/qt/qml/Qel/About/AboutPage.qml";

// Builds a scene fixture that replaces the application information's provider, so the page shows a
// chosen state. The entity is captured by value because the fixture runs after this function has
// returned.
std::function<void(Scene&)> info(std::optional<AppInfoEntity> entity)
{
    return [entity](Scene& s) {
        s.container.overrideWith(qel::appInfoProvider, [entity](qel::Ref&) {
            auto* holder = new AsyncHolder<AppInfoEntity>();
            // Without an entity the holder keeps the state it was constructed with, which the
            // loading scene shows.
            if (entity)
                holder->setState(AsyncValue<AppInfoEntity>::data(*entity));
            return holder;
        });
    };
}

AppInfoEntity qel()
{
    AppInfoEntity e;
    e.name = QStringLiteral("QEL");
    e.version = QStringLiteral("1.4.2");
    return e;
}

// The result is kept only so that add() runs during static initialisation.
const bool withVersion = qel::gallery::add({.name = "about", .source = kPage, .fixture = info(qel())});
const bool loading = qel::gallery::add({.name = "about-loading", .source = kPage, .fixture = info(std::nullopt)});

}  // namespace
