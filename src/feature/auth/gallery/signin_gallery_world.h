#pragma once
// Gallery scenes of the sign-in screens: a local operator service inside the
// gallery program, preferences in a temporary folder with the credentials in
// memory, and helpers that bring a form into a state the way a user would
// (typing, sending a code, submitting), with the service holding a request
// for the busy pictures.

#include "core/account/stored_credentials.h"
#include "core/network/http_client_provider.h"
#include "core/ui/gallery/gallery.h"
#include "foundation/preferences/preferences_provider.h"
#include "service/operator_service.h"
#include "support/memory_secure_store.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QCoro/QCoroTask>

namespace qel::gallery::signin {

// What one scene keeps alive for as long as its container lives.
struct World : QObject {
    QTemporaryDir dir;
    service::OperatorService service;
};

// Runs the event loop until condition holds (at most a few seconds).
inline bool waitUntil(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// Lets short transitions that run on wall time end (a step's fade takes
// 120 ms even with motion reduced).
inline void letTransitionsEnd()
{
    QDeadlineTimer deadline(300);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

inline World* setUp(Scene& s)
{
    auto* world = new World;
    world->setObjectName(QStringLiteral("signinGalleryWorld"));
    world->setParent(&s.container);
    world->service.start();
    PreferencesConfig config;
    config.filePath = world->dir.filePath(QStringLiteral("preferences.json"));
    config.secureStore = std::make_shared<test::MemorySecureStore>();
    s.container.overrideWithValue<ValueHolder<PreferencesConfig>>(
        preferencesConfigProvider, [config] { return new ValueHolder<PreferencesConfig>(config); });
    const QString base = world->service.baseUrl();
    s.container.overrideWithValue<ValueHolder<ApiEnvironment>>(apiEnvironmentProvider, [base] {
        return new ValueHolder<ApiEnvironment>(ApiEnvironment{base, QStringLiteral("gallery-device"), QStringLiteral("gallery"),
                                                              QStringLiteral("Linux"), QStringLiteral("2.0.1")});
    });
    QCoro::waitFor(awaitSharedPreferences(s.container));
    return world;
}

// The world set up for this scene.
inline World* worldOf(Scene& s)
{
    return static_cast<World*>(s.container.findChild<QObject*>(QStringLiteral("signinGalleryWorld")));
}

// The world's account `uid` signed in, as after a sign-in.
inline void signInAs(Scene& s, World* world, const QString& uid)
{
    const QString token = world->service.world().issueToken(uid);
    QCoro::waitFor(storeOptionalText(s.container, Preferences::userId, uid));
    QCoro::waitFor(storeOptionalText(s.container, Preferences::accessToken, token));
}

// The next answer of path waits until the scene ends.
inline void holdNext(World* world, const QString& path)
{
    service::ServiceSwitch sw;
    sw.hold = true;
    sw.times = 1;
    world->service.setSwitch(path, sw);
}

// Lets a held request end with the scene: when the page goes, the service
// answers it and the client finishes while this scene's clock still runs
// (a request left over would wake up in the next scene).
inline void endHeldWithScene(Scene& s)
{
    World* world = worldOf(s);
    QPointer<ProviderContainer> container(&s.container);
    QObject::connect(s.root, &QObject::destroyed, world, [world, container] {
        world->service.releaseHeld();
        waitUntil([&] {
            return !container || container->read(httpClientProvider)->client()->api()->inFlight().isEmpty();
        });
        QDeadlineTimer settle(200);
        while (!settle.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    });
}

// The first object of type T below the loaded root.
template <class T>
T* find(Scene& s)
{
    return s.root ? s.root->findChild<T*>() : nullptr;
}

}  // namespace qel::gallery::signin
