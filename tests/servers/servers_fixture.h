#pragma once
// The server list over the real line holders against the local operator
// service (three groups: Free with Japan and Singapore, VIP with the United
// States and Germany, SVIP with the United Kingdom), the connect controller
// among the fakes of the connect tests, and the kit's toasts.

#include "connect/connect_fixture.h"
#include "core/app_info/app_info_entity.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/locale_settings.h"
#include "core/network/http_client_provider.h"
#include "core/router/app_router.h"
#include "core/router/route_table.h"
#include "core/traffic/traffic_stats_notifier.h"
#include "core/ui/toast.h"
#include "feature/servers/overview/servers_view_model.h"
#include "gen/translations.h"
#include "service/operator_service.h"
#include "support/service_world.h"

#include <QSignalSpy>
#include <QtTest>

namespace qel::test {

inline const CountryModel kJapan{QStringLiteral("11"), QStringLiteral("Japan"), QStringLiteral("JP"), GroupLevel::free, false};
inline const CountryModel kSingapore{QStringLiteral("12"), QStringLiteral("Singapore"), QStringLiteral("SG"), GroupLevel::free, false};
inline const CountryModel kGermany{QStringLiteral("22"), QStringLiteral("Germany"), QStringLiteral("DE"), GroupLevel::vip, false};
inline const CountryModel kBritain{QStringLiteral("31"), QStringLiteral("United Kingdom"), QStringLiteral("GB"), GroupLevel::superVip, false};

struct ServersFixture : ConnectFixture {
    service::OperatorService service;
    StreamController<SingboxStats> stats;
    StreamController<QList<SingboxOutboundGroup>> groups;
    std::vector<Subscription> kept;
    std::vector<std::unique_ptr<ServersViewModel>> models;

    ServersFixture()
    {
        LocaleSettings::instance().setLocale(AppLocale::en);
        if (!service.start())
            qFatal("the local service did not start");
        test::overrideServiceWorld(container, service.baseUrl(), stats, groups);
        await(container.read(localePreferencesProvider)->changeLocale(AppLocale::en));
        // Signed in, home with the server list on top, as home's route row opens it.
        container.overrideWith(appRouterProvider, [](Ref&) { return new AppRouter([] { return true; }); });
        router()->push(RoutePaths::servers);
        // What the application keeps alive for the whole run.
        keep(connectNotifierProvider);
        keep(trafficStatsNotifierProvider);
        keep(serverSelectionNotifierProvider);
        // The node list of a reconnect: one node of the chosen line.
        manualResult = NodesState::success(listNodes(api::Json::array({nodeOf(7, "DE")})));
    }

    // A node as the service lists it.
    static api::Json nodeOf(qint64 id, const char* iso)
    {
        return {{"id", id},         {"name", "node"},  {"host", "node.test"},
                {"conn_port", 443}, {"wg_key", "secret"}, {"node_type_client", "trojan"},
                {"group_id", 100},  {"iso_code", iso}};
    }

    ~ServersFixture()
    {
        models.clear();
        kept.clear();
        engineIs(ConnectionStatus::disconnected());
        for (int i = 0; i < 600 && clock->pendingTimers() > 0; ++i) {
            clock->advance(500);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        settle(50);
    }

    // A screen opened on this container (its watches end with the fixture).
    ServersViewModel* open()
    {
        models.push_back(std::make_unique<ServersViewModel>());
        models.back()->attach(container);
        return models.back().get();
    }
    // Opened, with the line groups loaded.
    ServersViewModel* openLoaded()
    {
        ServersViewModel* vm = open();
        if (!until([vm] { return !vm->loading(); }))
            qFatal("the line groups did not load");
        return vm;
    }

    template <class H>
    void keep(const Provider<H>& provider)
    {
        kept.push_back(container.listen(provider, [](H*) {}));
    }

    void engineIs(ConnectionStatus status) { engine->set(FakeEngine::State::data(std::move(status))); }
    CountryNotifier* lines() { return container.read(countryNotifierProvider); }
    AppRouter* router() { return container.read(appRouterProvider); }
    ServerSelectionNotifier* selection() { return container.read(serverSelectionNotifierProvider); }
    std::optional<CountryModel> stored() { return container.read(Preferences::selectedCountry)->state(); }
    Toast* toast() { return container.read(toastProvider); }
    QStringList errorToasts()
    {
        QStringList out;
        for (const auto& item : toast()->active()->items())
            if (item.kind == ToastKind::Error)
                out << item.message;
        return out;
    }
    int regionListRequests() const { return service.requestCount(QStringLiteral("/api/region_list")); }

    // Lets queued calls run (the fake clock stands still).
    void settle(int rounds = 20)
    {
        for (int i = 0; i < rounds; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Moves the fake clock in small steps until cond holds (a reconnect's pauses).
    bool runUntil(const std::function<bool()>& cond, qint64 ms = 20'000)
    {
        for (qint64 t = 0; !cond() && t <= ms; t += 50) {
            settle(2);
            clock->advance(50);
        }
        settle(2);
        return cond();
    }
    // Waits on the real event loop (replies of the local service).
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

// The names of the lines a screen shows.
inline QStringList shownNames(const ServersViewModel* vm)
{
    QStringList names;
    const QAbstractItemModel* lines = vm->lines();
    const int nameRole = lines->roleNames().key("name");
    for (int row = 0; row < lines->rowCount(); ++row)
        names << lines->index(row, 0).data(nameRole).toString();
    return names;
}

inline QString english(const char* key)
{
    return LocaleSettings::instance().currentTranslations()[QString::fromLatin1(key)].text();
}

}  // namespace qel::test
