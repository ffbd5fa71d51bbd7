// The home screen's gallery entries: the page disconnected, connecting and
// connected, the orb at fixed clock values, the notice banner and its
// dialog, the line-permission dialog in its forms, the float ball, and the
// drawer for a guest and for a member.
// Everything runs over fixture holders: a scripted engine state, fixed line
// groups, fixed live figures, and no service at all.

#include "core/account/current_user_info.h"
#include "core/app_info/app_info_entity.h"
#include "core/connect/connect_engine.h"
#include "core/connect/connected_node_provider.h"
#include "core/connect/connection_delay.h"
#include "core/localization/locale_preferences.h"
#include "core/network/http_client_provider.h"
#include "core/node/country_notifier.h"
#include "core/notices/notice_providers.h"
#include "core/traffic/traffic_stats_notifier.h"
#include "core/ui/gallery/gallery.h"
#include "core/web_page/gallery/web_gallery.h"
#include "feature/app/app_notifier.h"
#include "feature/auth/data/vip_status_summary.h"
#include "feature/home/line_permission_plan.h"
#include "foundation/preferences/preferences_provider.h"

#include <QCoro/QCoroTask>
#include <QQuickItem>

namespace qel {
namespace {

// The engine as a fixture: it stays in the state it is given.
class StillEngine final : public ConnectEngine {
public:
    // The status is taken once, here, and nothing in the class changes it afterwards.
    explicit StillEngine(ConnectionStatus status) : m_state(State::data(std::move(status))) {}
    const State& engineState() const override { return m_state; }
    // The bare co_return makes this a coroutine that ends without touching m_state, so pressing
    // connect in an entry leaves the engine in the same state.
    QCoro::Task<void> toggleConnection() override { co_return; }
    QCoro::Task<void> abortConnection() override { co_return; }

private:
    State m_state;
};

// Takes the code before the country, while CountryModel wants the country before the code. The
// country goes through fromUtf8 because the names are Chinese; the id and the code are plain
// ASCII, for which fromLatin1 is enough.
CountryModel line(const char* id, const char* iso, const char* country, GroupLevel level)
{
    return CountryModel{QString::fromLatin1(id), QString::fromUtf8(country), QString::fromLatin1(iso), level, false};
}

// One group for each of the levels free, vip and superVip. The entries with a chosen line build
// the same line "2" in Japan that the Premium group holds here, so a change to that line has to be
// made in those entries too.
QList<CountryListV2Item> groups()
{
    return {
        CountryListV2Item{QStringLiteral("Free"), GroupLevel::free, {line("1", "sg", "新加坡", GroupLevel::free)}},
        CountryListV2Item{QStringLiteral("Premium"), GroupLevel::vip,
                          {line("2", "jp", "日本", GroupLevel::vip), line("4", "de", "德国", GroupLevel::vip)}},
        CountryListV2Item{QStringLiteral("Ultra"), GroupLevel::superVip, {line("3", "us", "美国", GroupLevel::superVip)}},
    };
}

// The line list as the service would give it, at once.
class FixedLines final : public NodesDataRepository {
public:
    // The list is built anew for each call and returned without waiting on anything, so no entry
    // depends on how long a service takes.
    Deferred<QList<CountryListV2Item>, ResponseFailure> getCountryList() override { co_return groups(); }
    Deferred<QList<NodeModel>, ResponseFailure> getNodes(NodeRequest) override { co_return QList<NodeModel>{}; }
    Deferred<NodeConfigModel, ResponseFailure> getNodeConfig(NodeConfigRequest) override
    {
        co_return NodeConfigModel{};
    }
    QCoro::Task<void> selectCountry(std::optional<CountryModel>) override { co_return; }
    // No choice is reported here; the line an entry has chosen comes from the
    // ServerSelectionNotifier that install sets up.
    std::optional<CountryModel> selectedCountry() const override { return std::nullopt; }
};

template <class T>
AsyncHolder<T>* ready(T value)
{
    // The holder has its value before anyone can watch it, so a screen finds Data at its first
    // look. For an optional, an empty value is Data as well: loaded, with nothing there, which is
    // how FloatBallModel comes to show no ball.
    auto* h = new AsyncHolder<T>();
    h->setState(AsyncValue<T>::data(std::move(value)));
    return h;
}

// The engine's counters as the fixture gives them (one stream per run of the gallery).
StreamController<SingboxStats>& counters()
{
    // A local static is made at the first call and shared by all later ones, so the stream handed
    // out in install and the figures added in connectedFigures belong to the same controller.
    static StreamController<SingboxStats> controller;
    return controller;
}

// What differs between the home entries. Left as it is, it describes a guest who is disconnected,
// with no line chosen, no ball, no notice and nothing unread; an entry sets just the fields it is
// about.
struct HomeFixture {
    ConnectionStatus status = ConnectionStatus::disconnected();
    std::optional<CountryModel> chosen;
    std::optional<FloatBall> ball;
    std::optional<UserInfo> account;
    qint64 unread = 0;
    // The active notice (the banner); none is pending, so it never opens by itself.
    std::optional<HomeNotice> notice;
};

// The holders every home entry replaces: no service, no engine.
void install(gallery::Scene& s, const HomeFixture& f)
{
    ProviderContainer& c = s.container;
    // The store is open before any screen shows, as after the start-up.
    QCoro::waitFor(awaitSharedPreferences(c));
    // The fields of f are copied into locals, and the factories capture those copies. Callers pass
    // temporaries such as HomeFixture{}, so a factory that captured f by reference would read a
    // dead object if it ran after install had returned.
    const ConnectionStatus status = f.status;
    c.overrideWith(connectEngineProvider, [status](Ref&) { return new StillEngine(status); });
    // The first source is a function that gives the stream, not the stream itself, so counters()
    // is called when the source is asked for.
    c.overrideWith(trafficSourcesProvider, [](Ref&) {
        return new ValueHolder<TrafficSources>(TrafficSources{[] { return counters().stream(); }, {}});
    });
    // The base address is on the loopback interface, so a request made all the same does not leave
    // the machine. The update entries replace this environment after install with one that names
    // their own service.
    c.overrideWith(apiEnvironmentProvider, [](Ref&) {
        return new ValueHolder<ApiEnvironment>(ApiEnvironment{QStringLiteral("http://127.0.0.1:9"),
                                                              QStringLiteral("gallery"), QStringLiteral("gallery"),
                                                              QStringLiteral("Linux"), QStringLiteral("1.2.0")});
    });
    c.overrideWith(appInfoProvider, [](Ref&) {
        AppInfoEntity info;
        info.name = QStringLiteral("QEL");
        info.version = QStringLiteral("1.2.0");
        return ready(info);
    });
    c.overrideWith(countryNotifierProvider,
                   [](Ref&) { return new CountryNotifier(std::make_shared<FixedLines>()); });
    const auto chosen = f.chosen;
    c.overrideWith(serverSelectionNotifierProvider, [chosen](Ref&) {
        // Without a chosen line the notifier keeps the mode it starts in; only a chosen one
        // switches it to manual.
        auto* n = new ServerSelectionNotifier();
        if (chosen)
            n->setManualMode(*chosen);
        return n;
    });
    const auto notice = f.notice;
    c.overrideWith(homeNoticeProvider, [notice](Ref&) { return ready(notice); });
    // The type is spelled out because ready takes T from its argument: std::nullopt would give a
    // holder of the wrong type.
    c.overrideWith(pendingHomeNoticeProvider, [](Ref&) { return ready(std::optional<HomeNotice>()); });
    const auto ball = f.ball;
    c.overrideWith(floatBallProvider, [ball](Ref&) { return ready(ball); });
    const qint64 unread = f.unread;
    c.overrideWith(bulletinUnreadCountProvider, [unread](Ref&) { return ready(unread); });
    const auto account = f.account;
    // A guest has a user id as well, a fixed one, while the account holder below gets none. The id
    // alone therefore does not tell a guest from a member.
    c.overrideWith(userIdProvider, [account](Ref&) {
        return new ValueHolder<std::optional<QString>>(account ? std::optional<QString>(account->userId)
                                                               : std::optional<QString>(QStringLiteral("20480")));
    });
    c.overrideWith(currentUserInfoProvider, [account](Ref&) {
        // Made with the id first and filled afterwards, and only for a member; a guest's holder
        // stays as constructed.
        auto* holder = new CurrentUserInfo(account ? std::optional<QString>(account->userId) : std::nullopt);
        if (account)
            holder->updateUserInfo(*account);
        return holder;
    });
}

// Connected for an hour and two minutes on a Premium line, with live figures.
void connectedFigures(gallery::Scene& s)
{
    // Serves as a ready step, or as part of one, so it works on the holders that install has
    // already replaced. The node, the delay and the counters are set one by one because the still
    // engine produces none of them.
    ProviderContainer& c = s.container;
    c.read(connectedNodeProvider)
        ->set(ConnectedNodeInfo{QStringLiteral("日本"), QStringLiteral("Japan"), QStringLiteral("jp"), 12,
                                GroupLevel::vip, false, QStringLiteral("Tokyo 2")});
    c.read(connectionDelayProvider)->set(85);
    // The result is dropped; the read is there for its effect. It comes before the counters are
    // added so that the notifier exists by the time the figures go into the stream.
    c.read(trafficStatsNotifierProvider);
    // The two rates are round in steps of 1024: 250'880 is 245 times 1024, and 1'572'864 is 1.5
    // times 1024 times 1024.
    counters().add(SingboxStats{.connectionsIn = 4, .connectionsOut = 4, .uplink = 250'880, .downlink = 1'572'864,
                                .uplinkTotal = 9'000'000, .downlinkTotal = 180'000'000});
    // The clock is moved in milliseconds. 3725 seconds are one hour, two minutes and five seconds,
    // past the limit of 3600 at which shortClock begins to show the hours.
    s.clock.advance(3725 * 1000);
}

// Has to stay above registered: the variables of one source file are initialised from top to
// bottom, and the lambda below reads this string while it is being initialised.
const QString kPage = QStringLiteral("qrc:/qt/qml/Qel/Home/HomePage.qml");

// A notice as the service sends it: a title, a short page and a link.
HomeFixture withNotice()
{
    // Starts from the default fixture, so the page is that of a disconnected guest and the notice
    // is the one difference.
    HomeFixture f;
    HomeNotice n;
    n.id = 7;
    n.title = QStringLiteral("Spring sale: Premium at half price");
    n.contentHtml = QStringLiteral(
        "<h3>Half price until Sunday</h3>"
        "<p>Every Premium plan costs half as much this week. Your new days are added to the ones you have.</p>"
        "<p>Read the <a href=\"https://promo.test/rules\">rules of the sale</a>.</p>");
    n.h5Url = QStringLiteral("https://promo.test/sale");
    f.notice = n;
    return f;
}

// The lambda is called on the spot to give the variable its value, which registers the entries
// during the program's static initialisation. Code in here can therefore not count on variables of
// other source files being ready.
const bool registered = [] {
    gallery::add({
        .name = "home-disconnected",
        .source = kPage,
        .fixture = [](gallery::Scene& s) { install(s, HomeFixture{}); },
    });
    // The keyboard on the violet header's menu button, then on the connect
    // button: each shows its focus ring.
    for (const char* item : {"menuButton", "connectButton"}) {
        // Taking "Button" out of the item's name gives the entry's name: menuButton becomes
        // home-focus-menu, connectButton home-focus-connect. The ready step runs later with its
        // own copy of the pointer, which stays valid because it points to a string literal.
        gallery::add({
            .name = QStringLiteral("home-focus-") + QString::fromLatin1(item).remove(QStringLiteral("Button")),
            .source = kPage,
            .fixture = [](gallery::Scene& s) { install(s, HomeFixture{}); },
            .ready = [item](gallery::Scene& s) { gallery::focusOn(s, QString::fromLatin1(item)); },
        });
    }
    // The page gets a set orbTime as a property, so the picture of the orb does not hang on the
    // moment it is taken.
    gallery::add({
        .name = "home-connecting",
        .source = kPage,
        .properties = {{QStringLiteral("orbTime"), 0.37}},
        .fixture = [](gallery::Scene& s) {
            HomeFixture f;
            f.status = ConnectionStatus::connecting();
            f.chosen = line("2", "jp", "日本", GroupLevel::vip);
            install(s, f);
        },
    });
    // The fixture sets the state and the line, and the live figures follow in the ready step. The
    // status has to be connected: in any phase but orbit cardStats would show zeros and "--"
    // whatever the figures are.
    gallery::add({
        .name = "home-connected",
        .source = QStringLiteral("qrc:/gallery/feature/home/ConnectedHome.qml"),
        .height = 1000,
        .fixture = [](gallery::Scene& s) {
            HomeFixture f;
            f.status = ConnectionStatus::connected();
            f.chosen = line("2", "jp", "日本", GroupLevel::vip);
            install(s, f);
        },
        .ready = connectedFigures,
    });
    // Scrolled past the orb: the floating connect bar takes its place at
    // the bottom edge.
    gallery::add({
        .name = "home-floating-bar",
        .source = QStringLiteral("qrc:/gallery/feature/home/ConnectedHome.qml"),
        .fixture = [](gallery::Scene& s) {
            HomeFixture f;
            f.status = ConnectionStatus::connected();
            f.chosen = line("2", "jp", "日本", GroupLevel::vip);
            install(s, f);
        },
        .ready = [](gallery::Scene& s) {
            // The figures go in first, then the list is moved. If no item is called homeList,
            // nothing is scrolled and the picture shows the top of the page.
            connectedFigures(s);
            if (auto* list = s.root->findChild<QQuickItem*>(QStringLiteral("homeList")))
                list->setProperty("contentY", 440);
        },
    });
    gallery::add({
        .name = "home-notice-banner",
        .source = kPage,
        .fixture = [](gallery::Scene& s) { install(s, withNotice()); },
    });
    // A tap on the banner opens the notice's dialog; its page is drawn by
    // the web engine a few frames after it loaded.
    gallery::add({
        .name = "home-notice-dialog",
        .source = kPage,
        .fixture = [](gallery::Scene& s) { install(s, withNotice()); },
        .ready = [](gallery::Scene& s) {
            // Looked up once, before the wait, so the banner has to exist by now even if it is
            // still hidden. The wait is for it to become visible, which depends on the notice.
            QObject* banner = s.root->findChild<QObject*>(QStringLiteral("noticeBanner"));
            gallery::spinUntil([banner] { return banner && banner->property("visible").toBool(); }, 10000);
            // Calls the banner's clicked by name, so the page's own handler opens the dialog as it
            // would for a real tap.
            QMetaObject::invokeMethod(banner, "clicked");
            QObject* view = nullptr;
            // Unlike the banner, the view may not exist until the dialog is open, so each round
            // searches again. The assignment inside the condition leaves the found object in view
            // for the next step.
            gallery::spinUntil([&] { return (view = s.root->findChild<QObject*>(QStringLiteral("noticeWebView"))); },
                               10000);
            gallery::spinUntil(
                [&] { return gallery::evaluateIn(view, QStringLiteral("document.readyState")) == u"complete"; });
            gallery::awaitFrames(s.root);
        },
    });
    // Has no fixture, so install does not run and none of the home holders are replaced for it.
    gallery::add({
        .name = "home-orb-moments",
        .source = QStringLiteral("qrc:/gallery/feature/home/OrbMoments.qml"),
        .height = 0,
    });
    // The tag and the line's name as the page makes them, in the picture's
    // language (the tag names the group; a Chinese display names the line
    // in Chinese).
    struct Refused {
        // One case of the dialog, held as pointers to string literals. They stay valid for the
        // whole run, so copying the struct into a step that runs later is enough.
        const char* name;
        bool invite;
        int tier;
        const char* group;
        const char* code;
        const char* lineName;
        const char* chineseName;
    };
    for (const Refused& r : std::initializer_list<Refused>{
             {"home-line-permission-vip", false, 2, "Premium", "jp", "Japan", "日本"},
             {"home-line-permission-svip", false, 3, "Ultra", "us", "United States", "美国"},
             {"home-line-permission-members-only", false, 3, "", "", "", ""},
             {"home-line-permission-invite", true, 1, "", "sg", "Singapore", "新加坡"},
         }) {
        // The ready step captures r by value: r refers to an element of a list that is gone once
        // the loop ends, long before the step runs.
        gallery::add({
            .name = QString::fromLatin1(r.name),
            .source = QStringLiteral("qrc:/gallery/feature/home/LinePermissionScene.qml"),
            .height = 800,
            .ready = [r](gallery::Scene& s) {
                // Only the fields filled in here differ from a default plan, and the plan serves
                // for the tag alone; the scene gets the tier straight from the case.
                LinePermissionPlan plan;
                plan.invite = r.invite;
                // Tests the first character, so an empty group leaves groupLabel at its default.
                // The code is tested the same way below to decide hasLine.
                if (*r.group)
                    plan.groupLabel = QString::fromUtf8(r.group);
                // Read when the picture is made, not when the entry is registered, because the
                // language belongs to the scene's container. Both Chinese locales take
                // chineseName, and the rest take lineName.
                const AppLocale locale = s.container.read(localePreferencesProvider)->value();
                const bool chinese = locale == AppLocale::zh || locale == AppLocale::zhTw;
                // Handed over as a single map in one go, so the scene does not see a request that
                // is half filled in. Its keys are plain strings, so a name changed here has to be
                // changed in the scene too.
                s.root->setProperty(
                    "request",
                    QVariantMap{{QStringLiteral("invite"), r.invite},
                                {QStringLiteral("tier"), r.tier},
                                {QStringLiteral("tag"),
                                 linePermissionTag(plan, s.container.read(translationsProvider)->translations())},
                                {QStringLiteral("hasLine"), *r.code != 0},
                                {QStringLiteral("lineCode"), QString::fromLatin1(r.code)},
                                {QStringLiteral("lineName"), QString::fromUtf8(chinese ? r.chineseName : r.lineName)}});
            },
        });
    }
    // Both sides are positive, so floatBallSize keeps 72 by 72 instead of falling back to 64. The
    // icon's path ends in ".svg", so isAnimationUrl is false and the ball counts as a still
    // picture.
    gallery::add({
        .name = "home-float-ball",
        .source = kPage,
        .fixture = [](gallery::Scene& s) {
            HomeFixture f;
            FloatBall ball;
            ball.icon = QStringLiteral("qrc:/qel/assets/app/app_icon.svg");
            ball.url = QStringLiteral("https://activity.test/spring");
            ball.width = 72;
            ball.height = 72;
            f.ball = ball;
            install(s, f);
        },
    });
    // The default fixture has no account, which is what makes this the guest's drawer;
    // home-drawer-member fills one in.
    gallery::add({
        .name = "home-drawer-guest",
        .source = QStringLiteral("qrc:/gallery/feature/home/DrawerOpen.qml"),
        .fixture = [](gallery::Scene& s) { install(s, HomeFixture{}); },
    });
    // The drawer once the version check has answered: the version row then
    // carries the answer beside the entry's label. An offered update opens
    // its dialog first; the user put it off.
    struct UpdateAnswerCase {
        // The two entries share one fixture and one ready step; the flag decides only what the
        // service answers.
        const char* name;
        bool update;
    };
    for (const UpdateAnswerCase a : {UpdateAnswerCase{"home-drawer-update-available", true},
                                     UpdateAnswerCase{"home-drawer-up-to-date", false}}) {
        gallery::add({
            .name = QString::fromLatin1(a.name),
            .source = QStringLiteral("qrc:/gallery/feature/home/DrawerOpen.qml"),
            .fixture = [a](gallery::Scene& s) {
                // Comes first because it sets the environment to an address where the scripted
                // service is not; the override further down then puts the real address of that
                // service in its place.
                install(s, HomeFixture{});
                // A reference to the service in webGalleryWorld, not a copy, so the answer set
                // below is still in place after this fixture returns. Both entries use the same
                // path, and each sets its own answer before its page is shown.
                service::OperatorService& service = gallery::webGalleryWorld().service;
                service::ServiceSwitch sw;
                // The next version on offer, or the one running.
                const api::Json answer{{"has_update", a.update ? 1 : 0},
                                       {"force_update", 0},
                                       {"latest_version", a.update ? "1.3.0" : "1.2.0"},
                                       {"url", ""}};
                sw.rawBody = service::OperatorService::envelope(0, {}, answer, false);
                service.setSwitch(QStringLiteral("/api/update_version"), sw);
                // Copied into a string of its own, which the factory captures, so the factory
                // needs nothing from this function once it has returned.
                const QString base = service.baseUrl();
                s.container.overrideWith(apiEnvironmentProvider, [base](Ref&) {
                    return new ValueHolder<ApiEnvironment>(ApiEnvironment{base, QStringLiteral("gallery"),
                                                                          QStringLiteral("gallery"),
                                                                          QStringLiteral("Linux"), QStringLiteral("1.2.0")});
                });
            },
            .ready = [](gallery::Scene& s) {
                AppNotifier* app = s.container.read(appNotifierProvider);
                // The dialog is closed only after the start-up has finished; closed earlier, it
                // could still open afterwards and cover the drawer. The call is made in both
                // cases, also when no update was offered.
                gallery::spinUntil([app] { return app->startupDone(); }, 10000);
                app->closeUpdateDialog();
            },
        });
    }
    gallery::add({
        .name = "home-drawer-member",
        .source = QStringLiteral("qrc:/gallery/feature/home/DrawerOpen.qml"),
        .fixture = [](gallery::Scene& s) {
            // Setting the account feeds two holders in install: the user id becomes "1001", and
            // the current user's data is filled from the same record. The unread count goes to a
            // holder of its own.
            HomeFixture f;
            UserInfo u;
            u.userId = QStringLiteral("1001");
            u.email = QStringLiteral("alexander@example.test");
            u.isVipFlag = 1;
            // Both times are seconds counted from the same base: 30 hours later for this one,
            // twelve days for the other. In UTC the later one falls on the day written in
            // svipExpireText, so the number and the text have to change together.
            u.vipExpireTime = 1'700'000'000 + 30 * 3600;
            u.isSvip = 1;
            u.svipExpireTime = 1'700'000'000 + 12 * 24 * 3600;
            u.svipExpireText = QStringLiteral("2023-11-26");
            u.vipName = QStringLiteral("Premium");
            u.svipName = QStringLiteral("Ultra");
            f.account = u;
            f.unread = 3;
            install(s, f);
        },
    });
    // The value itself says nothing; the lambda returns one so that it can initialise registered.
    return true;
}();

}  // namespace
}  // namespace qel
