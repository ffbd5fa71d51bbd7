// The server list in its states: loaded with three groups and a chosen
// line, a search without a match, loading, failed, and connected.

#include "core/connect/connect_notifier.h"
#include "core/connect/connection_delay.h"
#include "core/node/country_notifier.h"
#include "core/traffic/traffic_stats_notifier.h"
#include "core/ui/gallery/gallery.h"

#include <QQuickItem>

namespace {

using namespace qel;
using qel::gallery::Scene;

constexpr const char* kPage = "qrc:/qt/qml/Qel/Servers/ServersPage.qml";

// The engine as the controller sees it, standing in one state.
class StillEngine final : public ConnectEngine {
public:
    // The status is wrapped once as a data state and nothing changes it afterwards, so the scene
    // holds still.
    explicit StillEngine(ConnectionStatus status) : m_state(State::data(std::move(status))) {}
    const State& engineState() const override { return m_state; }
    // Both actions finish at once and leave m_state alone, so pressing connect in a scene changes
    // no status.
    QCoro::Task<void> toggleConnection() override { co_return; }
    QCoro::Task<void> abortConnection() override { co_return; }

private:
    State m_state;
};

CountryModel line(const char* id, const char* name, const char* iso, GroupLevel level)
{
    // Names hold Chinese characters and need UTF-8; ids and ISO codes are plain ASCII, for which
    // Latin-1 is enough.
    return CountryModel{QString::fromLatin1(id), QString::fromUtf8(name), QString::fromLatin1(iso), level, false};
}

QList<CountryListV2Item> threeGroups()
{
    // Groups of 3, 5 and 2 lines with ids that never repeat. Japan stands in two groups, as 11 and
    // 23, and sameLine keeps the two apart by level before it looks at the id.
    return {
        {QStringLiteral("Free"), GroupLevel::free,
         {line("11", "日本", "JP", GroupLevel::free), line("12", "新加坡", "SG", GroupLevel::free),
          line("13", "香港", "HK", GroupLevel::free)}},
        {QStringLiteral("VIP"), GroupLevel::vip,
         {line("21", "美国", "US", GroupLevel::vip), line("22", "德国", "DE", GroupLevel::vip),
          line("23", "日本", "JP", GroupLevel::vip), line("24", "加拿大", "CA", GroupLevel::vip),
          line("25", "澳大利亚", "AU", GroupLevel::vip)}},
        {QStringLiteral("SVIP"), GroupLevel::superVip,
         {line("31", "英国", "GB", GroupLevel::superVip), line("32", "法国", "FR", GroupLevel::superVip)}},
    };
}

// The screen over fixed holders: the line groups in `lines`, Germany chosen
// unless `automatic`, the connection in `status` with `delayMs`.
std::function<void(Scene&)> showing(CountrysState lines, bool automatic,
                                    ConnectionStatus status = ConnectionStatus::disconnected(), qint64 delayMs = 0)
{
    // Captured by value, because the fixture runs after showing has returned and its parameters
    // are gone.
    return [=](Scene& s) {
        // The overrides come before the reads further down, so that whatever those reads build
        // already finds the fixed holders. Each scene sets a state other than none, which also
        // keeps the page from starting a load when it opens.
        s.container.overrideWith(countryNotifierProvider, [lines](Ref&) {
            auto* notifier = new CountryNotifier(nullptr);
            notifier->set(lines);
            return notifier;
        });
        s.container.overrideWith(connectEngineProvider, [status](Ref&) { return new StillEngine(status); });
        s.container.overrideWith(connectCollaboratorsProvider,
                                 [](Ref&) { return new ValueHolder<ConnectCollaborators>(ConnectCollaborators{}); });
        s.container.overrideWith(trafficSourcesProvider, [](Ref&) {
            return new ValueHolder<TrafficSources>(TrafficSources{[] { return Stream<SingboxStats>(); },
                                                                  [] { return Stream<QList<SingboxOutboundGroup>>(); }});
        });
        s.container.read(connectionDelayProvider)->set(delayMs);
        if (!automatic)
            s.container.read(serverSelectionNotifierProvider)->setManualMode(line("22", "德国", "DE", GroupLevel::vip));
    };
}

void typeSearch(Scene& s, const QString& text)
{
    // The field is looked up by object name at any depth; when it is not found, the scene simply
    // stays unfiltered.
    if (auto* field = s.root->findChild<QQuickItem*>(QStringLiteral("searchField")))
        field->setProperty("text", text);
}

// The scene is registered by the initialiser, during static initialisation; the bool only gives
// the call a place at namespace scope.
const bool loaded = gallery::add({
    .name = "servers-loaded",
    .source = kPage,
    .fixture = showing(CountrysState::success(threeGroups()), false),
});

const bool automatic = gallery::add({
    .name = "servers-automatic",
    .source = kPage,
    .fixture = showing(CountrysState::success(threeGroups()), true),
});

// The keyboard on the automatic choice, selected: its ring around the glow.
const bool autoFocused = gallery::add({
    .name = "servers-focus-auto",
    .source = kPage,
    .fixture = showing(CountrysState::success(threeGroups()), true),
    .ready = [](Scene& s) { gallery::focusOn(s, QStringLiteral("autoRow")); },
});

// The query is not empty, so a list without rows gives the reason "noMatch" and not "noServers".
const bool noMatch = gallery::add({
    .name = "servers-no-match",
    .source = kPage,
    .fixture = showing(CountrysState::success(threeGroups()), false),
    .ready = [](Scene& s) { typeSearch(s, QStringLiteral("Atlantis")); },
});

const bool loading = gallery::add({
    .name = "servers-loading",
    .source = kPage,
    .fixture = showing(CountrysState::loading(), true),
});

// An error state yields no groups, so the page has the mode "error" and no group entries beside
// it.
const bool failed = gallery::add({
    .name = "servers-error",
    .source = kPage,
    .fixture = showing(CountrysState::error(ResponseFailure::api(1001, QStringLiteral("maintenance"))), true),
});

// A line stays chosen here, so that a selected row exists to carry the label of the live
// connection.
const bool connected = gallery::add({
    .name = "servers-connected",
    .source = kPage,
    .fixture = showing(CountrysState::success(threeGroups()), false, ConnectionStatus::connected(), 85),
});

}  // namespace
