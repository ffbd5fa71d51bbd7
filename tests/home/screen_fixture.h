/*
 * Swaps the providers behind the home page for holders with fixed or test-driven content, then
 * opens the page. The overrides go into the harness's container first and the router is sent to
 * the root route last, so a page built from that move finds them in place. After that a test
 * steers the page through the engine's status and the counter stream, and reads back the abort
 * count and the opened addresses. Several factories capture the fixture itself, so it must stay at
 * the same place and alive while the container may still run them.
 */
#pragma once
// The home page in the test window over fixture holders: an engine whose
// state the test sets, fixed line groups, fixed live figures, a signed-in
// login flag, no service behind the fetched holders, and a recorded
// system URL opener.

#include "core/account/current_user_info.h"
#include "core/account/login_state.h"
#include "core/app_info/app_info_entity.h"
#include "core/connect/connect_engine.h"
#include "core/links/link_providers.h"
#include "core/network/http_client_provider.h"
#include "core/node/country_notifier.h"
#include "core/notices/notice_providers.h"
#include "core/router/app_router.h"
#include "core/traffic/traffic_stats_notifier.h"
#include "feature/auth/data/vip_status_summary.h"
#include "foundation/preferences/preferences_provider.h"
#include "support/screen_harness.h"

#include <QCoro/QCoroTask>

namespace qel::test {

class ScriptedEngine final : public ConnectEngine {
public:
    const State& engineState() const override { return m_state; }
    void set(ConnectionStatus status)
    {
        // The state is stored before the signal goes out, because a listener that reads
        // engineState() in its slot must see the new status.
        m_state = State::data(std::move(status));
        emit changed();
    }
    QCoro::Task<void> toggleConnection() override { co_return; }
    QCoro::Task<void> abortConnection() override
    {
        // A QCoro task runs at once up to its first suspension, so the count rises with the call
        // itself, awaited or not. The status stays as it was until the test calls set().
        ++aborts;
        co_return;
    }
    int aborts = 0;

private:
    State m_state = State::data(ConnectionStatus::disconnected());
};

class RecordingOpener final : public SystemUrlOpener {
public:
    QCoro::Task<bool> openExternal(QUrl url) override
    {
        opened << url;
        co_return true;
    }
    QList<QUrl> opened;
};

class FixedLines final : public NodesDataRepository {
public:
    Deferred<QList<CountryListV2Item>, ResponseFailure> getCountryList() override
    {
        co_return QList<CountryListV2Item>{CountryListV2Item{
            QStringLiteral("Premium"), GroupLevel::vip,
            {CountryModel{QStringLiteral("2"), QStringLiteral("日本"), QStringLiteral("jp"), GroupLevel::vip, false}}}};
    }
    Deferred<QList<NodeModel>, ResponseFailure> getNodes(NodeRequest) override { co_return QList<NodeModel>{}; }
    Deferred<NodeConfigModel, ResponseFailure> getNodeConfig(NodeConfigRequest) override
    {
        co_return NodeConfigModel{};
    }
    QCoro::Task<void> selectCountry(std::optional<CountryModel>) override { co_return; }
    // This agrees with selectCountry(), which drops its argument: the choice stays empty even
    // after a line was picked.
    std::optional<CountryModel> selectedCountry() const override { return std::nullopt; }
};

template <class T>
AsyncHolder<T>* readyHolder(T value)
{
    auto* h = new AsyncHolder<T>();
    // The value is set before the holder is handed out, so its first reader finds data and meets
    // no loading state.
    h->setState(AsyncValue<T>::data(std::move(value)));
    return h;
}

struct ScreenFixture {
    ScriptedEngine* engine = new ScriptedEngine;
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    StreamController<SingboxStats> counters;
    // Copied into a new holder when a notice factory runs, so assigning it later does not change a
    // holder that already exists.
    std::optional<HomeNotice> notice;

    explicit ScreenFixture(UiHarness& ui)
    {
        ProviderContainer& c = ui.container();
        // Both waits block until the task is done, so the flag is stored before the route is
        // opened.
        const PreferencesStorePtr store = QCoro::waitFor(awaitSharedPreferences(c));
        // The agreement was accepted before: no start dialog covers the page.
        QCoro::waitFor(store->setBool(QStringLiteral("firstUseAccepted"), true));
        c.overrideWith(connectEngineProvider, [this](Ref&) { return engine; });
        c.overrideWith(trafficSourcesProvider, [this](Ref&) {
            return new ValueHolder<TrafficSources>(TrafficSources{[this] { return counters.stream(); }, {}});
        });
        c.overrideWith(apiEnvironmentProvider, [](Ref&) {
            return new ValueHolder<ApiEnvironment>(ApiEnvironment{QStringLiteral("http://127.0.0.1:9"),
                                                                  QStringLiteral("test"), QStringLiteral("test"),
                                                                  QStringLiteral("Linux"), QStringLiteral("1.2.0")});
        });
        c.overrideWith(appInfoProvider, [](Ref&) {
            AppInfoEntity info;
            info.version = QStringLiteral("1.2.0");
            return readyHolder(info);
        });
        c.overrideWith(loginStateProvider, [](Ref&) { return new LoginState(true); });
        c.overrideWith(countryNotifierProvider, [](Ref&) { return new CountryNotifier(std::make_shared<FixedLines>()); });
        c.overrideWith(homeNoticeProvider, [this](Ref&) { return readyHolder(notice); });
        c.overrideWith(pendingHomeNoticeProvider, [this](Ref&) { return readyHolder(notice); });
        // readyHolder() takes its holder type from the argument, so the empty optional is spelled
        // out in full; a bare nullopt would give a holder of another type. The qint64(0) below is
        // written out for the same reason.
        c.overrideWith(floatBallProvider, [](Ref&) { return readyHolder(std::optional<FloatBall>()); });
        c.overrideWith(bulletinUnreadCountProvider, [](Ref&) { return readyHolder(qint64(0)); });
        c.overrideWith(userIdProvider, [](Ref&) {
            return new ValueHolder<std::optional<QString>>(std::optional<QString>(QStringLiteral("20480")));
        });
        c.overrideWith(currentUserInfoProvider, [](Ref&) { return new CurrentUserInfo(std::nullopt); });
        // The factory keeps its own shared pointer, so the opener lives as long as the override
        // does, even without the fixture.
        auto opened = opener;
        c.overrideWith(systemUrlOpenerProvider, [opened](Ref&) {
            return new ValueHolder<std::shared_ptr<SystemUrlOpener>>(opened);
        });
        c.read(appRouterProvider)->go(QStringLiteral("/"));
    }
};

}  // namespace qel::test
