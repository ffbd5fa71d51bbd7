// The settings page: a member with an e-mail and the device quota, a guest
// before anything has loaded, and each choice sheet open (the routing one
// also while connected, with its reconnect note).

#include "core/account/current_user_info.h"
#include "core/account_display/device_quota.h"
#include "core/app_info/app_info_entity.h"
#include "core/connect/connect_engine.h"
#include "core/connect/connected_node_provider.h"
#include "core/ui/gallery/gallery.h"
#include "feature/auth/data/vip_status_summary.h"
#include "foundation/preferences/preferences_provider.h"
#include "vpn_core/core/app_info_entity.h"

#include <QCoro/QCoroTask>
#include <QQuickItem>
#include <QTemporaryDir>

namespace {

using namespace qel;
using qel::gallery::Scene;

// The scenes below all load this one page; they differ in their fixture and in the sheet opened on
// it.
constexpr const char* kPage = "qrc:/qt/qml/Qel/Settings/SettingsPage.qml";

// The page's holders read stored preferences, loaded before any page as
// the client does; each scene has a file of its own.
void preferences(Scene& s)
{
    // Both statics are shared by the scenes of one run. The directory is removed when the process
    // ends, and the counter goes up before it is used, so the first file is preferences-1.json and
    // the next preferences-2.json.
    static QTemporaryDir dir;
    static int scenes = 0;
    const QString file = dir.filePath(QStringLiteral("preferences-%1.json").arg(++scenes));
    // The path is captured by value, so it stays valid even if the factory runs after this
    // function has returned.
    s.container.overrideWith(preferencesConfigProvider, [file](Ref&) {
        PreferencesConfig config;
        config.filePath = file;
        config.withoutSecureStore = true;
        return new ValueHolder<PreferencesConfig>(config);
    });
    // Blocks until the load has finished. The config override has to come first, or the load would
    // not use this scene's file.
    QCoro::waitFor(awaitSharedPreferences(s.container));
    // What the start-up decides: the production services.
    s.container.overrideWith(environmentProvider, [](Ref&) { return new ValueHolder<Environment>(Environment::prod); });
    // A second provider of the same name, in the vpn namespace; both get the same value so that
    // the two sides agree.
    s.container.overrideWith(vpn::environmentProvider,
                             [](Ref&) { return new ValueHolder<Environment>(Environment::prod); });
}

// The signed-in base: connectedMember() builds on it, and the sheet scenes use one or the other.
void member(Scene& s)
{
    preferences(s);
    // The same id goes into the stored id, the holder and the user record, because the account
    // card is made from the stored id and the user together.
    s.container.overrideWith(userIdProvider, [](Ref&) {
        return new ValueHolder<std::optional<QString>>(QStringLiteral("1001"));
    });
    s.container.overrideWith(currentUserInfoProvider, [](Ref&) {
        auto* holder = new CurrentUserInfo(QStringLiteral("1001"));
        UserInfo u = UserInfo::placeholder(QStringLiteral("1001"));
        u.email = QStringLiteral("alice@example.test");
        u.isVipFlag = 1;
        // Unix seconds: midnight UTC on 1 January 2100, so the membership does not run out as real
        // time passes.
        u.vipExpireTime = 4102444800;  // 2100
        holder->updateUserInfo(u);
        return holder;
    });
    s.container.overrideWith(levelNamesProvider, [](Ref&) {
        return new ValueHolder<QMap<int, QString>>(QMap<int, QString>{{50, "FVIP"}, {100, "VIP"}, {200, "SVIP"}});
    });
    s.container.overrideWith(deviceQuotaProvider, [](Ref&) {
        auto* holder = new AsyncHolder<DeviceQuota>();
        DeviceQuota q;
        // Id and isSelf are taken from the list's size before the device is added: "Linux 1" gets
        // id 1 and is this device, "Phone" gets id 2 and is not.
        for (const char* name : {"Linux 1", "Phone"}) {
            AccountDevice d;
            d.id = QString::number(q.devices.size() + 1);
            d.deviceName = QString::fromUtf8(name);
            d.isSelf = q.devices.isEmpty();
            q.devices << d;
        }
        q.ruleValue = QStringLiteral("3");
        // A state with data and no error is what makes the view model add the devices to the
        // account summary.
        holder->setState(AsyncValue<DeviceQuota>::data(q));
        return holder;
    });
    s.container.overrideWith(connectionModeProvider,
                             [](Ref&) { return new ValueHolder<ConnectionMode>(ConnectionMode::global); });
}

// Neither a stored id nor a user, and a quota holder that is given no data, so the card has to do
// without all three.
void guest(Scene& s)
{
    preferences(s);
    s.container.overrideWith(userIdProvider, [](Ref&) { return new ValueHolder<std::optional<QString>>(std::nullopt); });
    s.container.overrideWith(currentUserInfoProvider, [](Ref&) { return new CurrentUserInfo(std::nullopt); });
    s.container.overrideWith(deviceQuotaProvider, [](Ref&) { return new AsyncHolder<DeviceQuota>(); });
}

// The engine as a fixture: connected, and it stays so.
class ConnectedEngine final : public ConnectEngine {
public:
    const State& engineState() const override { return m_state; }
    // A lone co_return makes this a coroutine that finishes without touching m_state.
    QCoro::Task<void> toggleConnection() override { co_return; }
    QCoro::Task<void> abortConnection() override { co_return; }

private:
    // Handed out by reference, so it has to be a member that lives as long as the engine.
    State m_state = State::data(ConnectionStatus::connected());
};

// Adds the engine to the member's overrides, none of which sets connectEngineProvider.
void connectedMember(Scene& s)
{
    member(s);
    s.container.overrideWith(connectEngineProvider, [](Ref&) { return new ConnectedEngine(); });
}

// The callback keeps the pointer, not a copy of the text, so pass a string literal. The method is
// looked up by name at run time: after a rename in the page the call fails, its result is not
// looked at, and the scene shows no sheet.
std::function<void(Scene&)> opening(const char* sheet)
{
    return [sheet](Scene& s) { QMetaObject::invokeMethod(s.root, sheet); };
}

// These constants exist for their initialisers, which register the scenes during static
// initialisation.
const bool page = gallery::add({.name = "settings", .source = kPage, .fixture = member});
const bool guestPage = gallery::add({.name = "settings-guest", .source = kPage, .fixture = guest});
// The sheet is opened from ready and not from the fixture, since it needs the page's root object
// while the fixture only prepares the container.
const bool routeSheet = gallery::add(
    {.name = "settings-route-sheet", .source = kPage, .fixture = member, .ready = opening("openRouteModeSheet")});
const bool routeSheetConnected = gallery::add({.name = "settings-route-sheet-connected",
                                               .source = kPage,
                                               .fixture = connectedMember,
                                               .ready = opening("openRouteModeSheet")});
const bool languageSheet = gallery::add(
    {.name = "settings-language-sheet", .source = kPage, .fixture = member, .ready = opening("openLanguageSheet"),
     .showsLanguage = true});
const bool closeSheet = gallery::add(
    {.name = "settings-close-sheet", .source = kPage, .fixture = member, .ready = opening("openCloseBehaviorSheet")});

}  // namespace
