#pragma once
// The home screen's view-models over the real holders: the connect
// controller among the fakes of the connect tests (a fake engine, fake node
// sources, a fake clock), the application state, the router and the
// service-backed holders against the local operator service.

#include "connect/connect_fixture.h"
#include "core/account/stored_credentials.h"
#include "core/app_info/app_info_entity.h"
#include "core/network/http_client_provider.h"
#include "core/node/country_notifier.h"
#include "core/notices/notice_providers.h"
#include "core/router/app_router.h"
#include "core/traffic/traffic_stats_notifier.h"
#include "feature/app/app_notifier.h"
#include "service/operator_service.h"
#include "support/service_world.h"

#include <QtTest>

namespace qel::test {

struct HomeFixture : ConnectFixture {
    service::OperatorService service;
    StreamController<SingboxStats> stats;
    StreamController<QList<SingboxOutboundGroup>> groups;
    std::vector<Subscription> kept;

    HomeFixture()
    {
        if (!service.start())
            qFatal("the local service did not start");
        test::overrideServiceWorld(container, service.baseUrl(), stats, groups);
        // What the application entry keeps alive.
        keep(connectNotifierProvider);
        keep(trafficStatsNotifierProvider);
        keep(appNotifierProvider);
        keep(appRouterProvider);
    }

    // Requests still under way would end after this fixture's fake clock is
    // gone and touch it: end them first. Moving the clock runs out their
    // time limits, which ends every one of them.
    ~HomeFixture()
    {
        // The service-backed holders finish their fetches while still watched.
        if (container.exists(appNotifierProvider))
            until([this] { return container.read(appNotifierProvider)->startupDone(); });
        if (container.exists(countryNotifierProvider))
            until([this] { return container.read(countryNotifierProvider)->value().kind() != CountrysState::Kind::loading; });
        settled(homeNoticeProvider);
        settled(pendingHomeNoticeProvider);
        settled(floatBallProvider);
        settled(bulletinUnreadCountProvider);
        models.clear();
        engineIs(ConnectionStatus::disconnected());
        for (int i = 0; i < 600 && clock->pendingTimers() > 0; ++i) {
            clock->advance(500);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        settle(50);
    }

    // A view-model bound to this container, kept until the fixture ends.
    template <class VM>
    VM* attach()
    {
        auto vm = std::make_unique<VM>();
        vm->attach(container);
        VM* raw = vm.get();
        models.push_back(std::move(vm));
        return raw;
    }
    std::vector<std::unique_ptr<QObject>> models;

    template <class H>
    void settled(const Provider<H>& provider)
    {
        if (container.exists(provider))
            until([&] { return !container.exists(provider) || !container.read(provider)->state().isLoading(); });
    }

    template <class H>
    void keep(const Provider<H>& provider)
    {
        kept.push_back(container.listen(provider, [](H*) {}));
    }

    // An account of the service's world, signed in as a sign-in would leave it.
    static inline const QString kUser = QStringLiteral("1002");
    void signIn()
    {
        await(storeOptionalText(container, Preferences::userId, kUser));
        await(storeOptionalText(container, Preferences::accessToken, service.world().issueToken(kUser)));
    }

    // The engine as the connect controller sees it.
    void engineIs(ConnectionStatus status) { engine->set(FakeEngine::State::data(std::move(status))); }

    AppNotifier* app() { return container.read(appNotifierProvider); }
    AppRouter* router() { return container.read(appRouterProvider); }

    // Lets queued calls and replies run (the fake clock stands still).
    void settle(int rounds = 20)
    {
        for (int i = 0; i < rounds; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Waits on the real event loop until cond holds (replies of the local service).
    bool until(const std::function<bool()>& cond, int ms = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (!cond()) {
            if (t.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }
};

}  // namespace qel::test
