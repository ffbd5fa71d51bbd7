#pragma once
// The tray controller among its real neighbours where they are cheap (the
// connect controller over the fake engine, server selection, speed-view
// preference, translations, live statistics from fed streams) and recording
// stand-ins where they are not: the tray itself (offscreen there is no tray
// host), the line list's data source, the routing-mode source and what menu
// clicks call.

#include "connect/connect_fixture.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/locale_settings.h"
#include "core/node/node_providers.h"
#include "core/traffic/traffic_stats_notifier.h"
#include "feature/auth/data/vip_status_summary.h"
#include "feature/desktop/desktop_system_tray_controller.h"
#include "feature/desktop/tray_route_mode.h"

namespace qel::test {

// Stands in for the desktop's tray where no tray host runs.
class RecordingTrayService final : public TrayService {
public:
    bool available = true;
    // This many next menus fail as a tray that went away would.
    int failingMenus = 0;
    QList<QList<TrayMenuItem>> menus;
    QStringList icons;
    QStringList toolTips;
    QList<QPair<QString, QString>> speedTitles;
    int popups = 0;
    int destroys = 0;

    bool isAvailable() const override { return available; }
    void setContextMenu(const QList<TrayMenuItem>& items) override
    {
        if (failingMenus > 0) {
            --failingMenus;
            throw QelError(QStringLiteral("tray went away"));
        }
        menus << items;
    }
    void setIcon(const QString& asset, bool) override { icons << asset; }
    void setToolTip(const QString& text) override { toolTips << text; }
    void setSpeedTitle(const QString& up, const QString& down) override { speedTitles << qMakePair(up, down); }
    void popUpContextMenu() override { ++popups; }
    void destroy() override { ++destroys; }
    int calls() const
    {
        return int(menus.size() + icons.size() + toolTips.size() + speedTitles.size()) + popups + destroys;
    }
};

// The application state's routing mode, as the tray sees it.
class RecordingRouteMode final : public TrayRouteMode {
public:
    ConnectionMode current = ConnectionMode::smart;
    QList<ConnectionMode> requested;
    ConnectionMode mode() const override { return current; }
    void setMode(ConnectionMode mode) override
    {
        requested << mode;
        change(mode);
    }
    void change(ConnectionMode mode)
    {
        if (mode == current)
            return;
        current = mode;
        emit changed();
    }
};

// The line list's data source: answers what the test set and counts the asks.
class CountingLineSource final : public NodesDataRepository {
public:
    int listCalls = 0;
    std::expected<QList<CountryListV2Item>, ResponseFailure> answer = QList<CountryListV2Item>{};
    std::optional<CountryModel> stored;

    Deferred<QList<CountryListV2Item>, ResponseFailure> getCountryList() override
    {
        ++listCalls;
        co_return std::as_const(answer);
    }
    Deferred<QList<NodeModel>, ResponseFailure> getNodes(NodeRequest) override
    {
        co_return std::unexpected(ResponseFailure::api(-4, QStringLiteral("no nodes here")));
    }
    Deferred<NodeConfigModel, ResponseFailure> getNodeConfig(NodeConfigRequest) override
    {
        co_return std::unexpected(ResponseFailure::api(-4, QStringLiteral("no config here")));
    }
    QCoro::Task<void> selectCountry(std::optional<CountryModel> country) override
    {
        stored = std::move(country);
        co_return;
    }
    std::optional<CountryModel> selectedCountry() const override { return stored; }
};

inline CountryModel line(const char* id, const char* name, const char* iso, GroupLevel level)
{
    return CountryModel{QString::fromLatin1(id), QString::fromUtf8(name), QString::fromLatin1(iso), level, false};
}

// Two groups: free Japan and United States, VIP Japan.
inline QList<CountryListV2Item> twoGroups()
{
    return {CountryListV2Item{QStringLiteral("Free"),
                              GroupLevel::free,
                              {line("11", "日本", "JP", GroupLevel::free), line("12", "美国", "US", GroupLevel::free)}},
            CountryListV2Item{QStringLiteral("  "), GroupLevel::vip, {line("21", "日本", "JP", GroupLevel::vip)}}};
}

struct TrayFixture : ConnectFixture {
    RecordingTrayService* tray = nullptr;
    RecordingRouteMode* route = new RecordingRouteMode;
    std::shared_ptr<CountingLineSource> lines = std::make_shared<CountingLineSource>();
    StreamController<SingboxStats> stats;
    StreamController<QList<SingboxOutboundGroup>> groups;
    QMap<int, QString> levelNames{{100, QStringLiteral(" VIP ")}};
    // What menu clicks reached, in order.
    QStringList clicks;
    std::optional<QelApiException> refuseToggle;
    std::optional<QelApiException> refuseReconnect;
    bool toggleFailsUnexpectedly = false;

    // With a recording tray unless the test brings the real one.
    explicit TrayFixture(bool recordingTray = true)
    {
        LocaleSettings::instance().setLocale(AppLocale::en);
        await(container.read(localePreferencesProvider)->changeLocale(AppLocale::en));
        if (recordingTray) {
            tray = new RecordingTrayService;
            container.overrideWithValue<TrayService>(trayServiceProvider, [this] { return tray; });
        }
        container.overrideWithValue<TrayRouteMode>(trayRouteModeProvider, [this] { return route; });
        container.overrideWithValue<ValueHolder<std::shared_ptr<NodesDataRepository>>>(
            nodesDataRepositoryProvider,
            [this] { return new ValueHolder<std::shared_ptr<NodesDataRepository>>(lines); });
        container.overrideWithValue<ValueHolder<QMap<int, QString>>>(
            levelNamesProvider, [this] { return new ValueHolder<QMap<int, QString>>(levelNames); });
        container.overrideWithValue<ValueHolder<TrafficSources>>(trafficSourcesProvider, [this] {
            return new ValueHolder<TrafficSources>(
                TrafficSources{[this] { return stats.stream(); }, [this] { return groups.stream(); }});
        });
    }

    // Menu clicks end in recorded calls instead of the window and the connect controller.
    void recordClicks()
    {
        container.overrideWithValue<ValueHolder<TrayCollaborators>>(trayCollaboratorsProvider, [this] {
            TrayCollaborators k;
            k.toggleConnection = [this]() -> QCoro::Task<void> {
                clicks << QStringLiteral("toggle");
                if (toggleFailsUnexpectedly)
                    throw std::runtime_error("engine exploded");
                if (refuseToggle)
                    throw *refuseToggle;
                co_return;
            };
            k.reconnect = [this]() -> QCoro::Task<void> {
                clicks << QStringLiteral("reconnect");
                if (refuseReconnect)
                    throw *refuseReconnect;
                co_return;
            };
            k.testDelay = [this]() -> QCoro::Task<void> {
                clicks << QStringLiteral("testDelay");
                co_return;
            };
            k.openWindow = [this] { clicks << QStringLiteral("open"); };
            k.quit = [this]() -> QCoro::Task<void> {
                clicks << QStringLiteral("quit");
                co_return;
            };
            k.toastError = [this](const QString& m) { clicks << QStringLiteral("toast ") + m; };
            return new ValueHolder<TrayCollaborators>(k);
        });
    }

    DesktopSystemTrayController* tc() { return container.read(desktopSystemTrayControllerProvider); }

    // Started as the application entry starts it: by listening for the run.
    void startSync()
    {
        controller();
        m_sync = container.listen(desktopTraySyncProvider, [](Holder*) {});
    }

    // Lets queued work run and moves the fake clock by ms.
    void pass(qint64 ms)
    {
        QCoreApplication::processEvents();
        clock->advance(ms);
        QCoreApplication::processEvents();
    }

    void engineIs(ConnectionStatus status) { engine->set(FakeEngine::State::data(std::move(status))); }

    const QList<TrayMenuItem>& lastMenu() const { return tray->menus.last(); }

private:
    Subscription m_sync;
};

// The item of key anywhere in a menu, or none.
inline std::optional<TrayMenuItem> findItem(const QList<TrayMenuItem>& menu, const QString& key)
{
    for (const TrayMenuItem& i : menu) {
        if (i.key == key)
            return i;
        if (auto inner = findItem(i.submenu, key))
            return inner;
    }
    return std::nullopt;
}

}  // namespace qel::test
