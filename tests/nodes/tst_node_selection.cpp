// The line and node holders over a loopback service and a real preferences
// file: published state transitions, the stored selected line, marking of
// the chosen line, and the server selection's notifications.

#include "core/localization/locale_settings.h"
#include "core/network/http_client_provider.h"
#include "foundation/preferences/general_preferences.h"
#include "foundation/preferences/preferences_provider.h"
#include "core/node/country_notifier.h"
#include "nodes/loopback_service.h"
#include "nodes/node_test_support.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QtTest>

using namespace qel;

namespace {

const char* kRegions = R"([
    {"iso_code":"JP","country_name":"Japan","lines":[
        {"line_id":"2","name":"Tokyo 2","group":50},
        {"line_id":"3","name":"Tokyo 3","group":50},
        {"line_id":"5","name":"Tokyo VIP","group":100}]}])";

const CountryModel kTokyo3{"3", "Japan", "JP", GroupLevel::free, false};
const CountryModel kTokyoVip{"5", "Japan", "JP", GroupLevel::vip, false};

QList<bool> marks(const CountrysState& state)
{
    QList<bool> out;
    for (const auto& group : state.value())
        for (const auto& line : group.countries)
            out << line.isSelected;
    return out;
}

}  // namespace

// Each test gets its own service, container and preferences file from init(). Requests and replies
// share the test's thread, so work that needs the service moves on only while QCoro::waitFor runs
// the event loop.
class TestNodeSelection : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<LoopbackService> m_service;
    std::unique_ptr<ProviderContainer> m_container;

    ProviderContainer& container() { return *m_container; }
    // Reads the preference holder rather than the notifier, so a test can check what was stored
    // apart from what the notifier reports.
    std::optional<CountryModel> stored() { return container().read(Preferences::selectedCountry)->state(); }

    // Appends the state at each notification; the state at the time of the call is not recorded.
    // The list is captured by reference, so declare it before the subscription: locals are
    // destroyed in reverse order, and the subscription then ends first.
    template <class H, class S>
    Subscription record(const Provider<H>& provider, QList<S>& states)
    {
        return container().listen(provider, [&states](H* h) { states << h->state(); });
    }

private slots:
    void initTestCase() { LocaleSettings::instance().setLocale(AppLocale::en); }

    void init()
    {
        m_service = std::make_unique<LoopbackService>();
        // Names only group 100; the free group 50 appears in the region list alone.
        m_service->answer("/api/vip_types", Json::parse(R"({"groups":[{"group_id":100,"name":"VIP"}]})"));
        m_service->answer("/api/region_list", Json::parse(kRegions));
        m_service->answer("/api/node_list", Json::parse(R"([{"id":21,"host":"jp.example","conn_port":"8443"}])"));
        m_container = std::make_unique<ProviderContainer>();
        // The folder lasts as long as the test object, so the file is named after the running test
        // function; otherwise a line stored by one test would be found by the next.
        const QString file = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + ".json");
        useTestWorld(container(), file, m_service->base());
    }

    void cleanup()
    {
        // The container goes first because its client talks to the service; the other order would
        // leave holders alive with no server behind them.
        m_container.reset();
        m_service.reset();
    }

    void lineListStates()
    {
        QList<CountrysState> states;
        auto sub = record(countryNotifierProvider, states);
        auto* notifier = container().read(countryNotifierProvider);
        QCOMPARE(notifier->state(), CountrysState::none());

        const CountrysState result = QCoro::waitFor(notifier->loadServers());
        QVERIFY(result.isSuccess());
        QCOMPARE(states, (QList<CountrysState>{CountrysState::loading(), result}));
        // Nothing is stored yet, so no line is marked.
        QCOMPARE(marks(result), (QList<bool>{false, false, false}));

        // An empty region list gives the separate empty state, not a success holding no groups.
        m_service->answer("/api/region_list", Json::array());
        QCOMPARE(QCoro::waitFor(notifier->loadServers()), CountrysState::empty());

        // Refusing the first of the two requests is enough to fail the load. The region list still
        // answers with an empty array from the step above, so an error here shows that the refusal
        // wins over empty.
        m_service->refuse("/api/vip_types", 1001, QStringLiteral("maintenance"));
        QCOMPARE(QCoro::waitFor(notifier->loadServers()),
                 CountrysState::error(ResponseFailure::api(1001, QStringLiteral("maintenance"))));
        // The state returned to the caller is also the last one published to listeners.
        QCOMPARE(notifier->state(), states.last());
    }

    void choosingALineStoresAndMarksIt()
    {
        QList<CountrysState> states;
        auto sub = record(countryNotifierProvider, states);
        auto* notifier = container().read(countryNotifierProvider);
        // The choice is made before any list was loaded, so storing it can't depend on finding the
        // line in a list.
        QCoro::waitFor(notifier->selectCountry(kTokyo3));
        QCOMPARE(stored(), std::optional(kTokyo3));
        QCOMPARE(notifier->selectedCountry(), std::optional(kTokyo3));

        // A load marks by ISO code and level only: both free Tokyo lines.
        const CountrysState loaded = QCoro::waitFor(notifier->loadServers());
        QCOMPARE(marks(loaded), (QList<bool>{true, true, false}));

        // Choosing marks by line id too.
        QCoro::waitFor(notifier->selectCountry(kTokyo3));
        QCOMPARE(marks(notifier->state()), (QList<bool>{false, true, false}));
    }

    void choosingWhileLoadingKeepsLoading()
    {
        // The callback does nothing; the subscription is there to keep the holder alive while its
        // load is pending.
        auto sub = container().listen(countryNotifierProvider, [](CountryNotifier*) {});
        auto* notifier = container().read(countryNotifierProvider);
        auto load = notifier->loadServers();
        // Checked without waiting: the load publishes its loading state before it first suspends.
        QCOMPARE(notifier->state(), CountrysState::loading());
        QCoro::waitFor(notifier->selectCountry(kTokyoVip));
        QCOMPARE(stored(), std::optional(kTokyoVip));
        // The choice is stored at once, but it must not replace the loading state, as there is no
        // list to mark yet.
        QCOMPARE(notifier->state().kind(), CountrysState::Kind::loading);
        // The pending load is then run to its end, which shows that choosing a line meanwhile did
        // not break it.
        QVERIFY(QCoro::waitFor(std::move(load)).isSuccess());
    }

    void nodesNeedAStoredLine()
    {
        QList<NodesState> states;
        auto sub = record(nodesNotifierProvider, states);
        const NodesState result = QCoro::waitFor(container().read(nodesNotifierProvider)->loadNodes());
        QCOMPARE(result, NodesState::error(NodeFailure::countryInvalid()));
        // The error is the only state published: without a stored line the holder skips loading,
        // and no request leaves the client.
        QCOMPARE(states, QList<NodesState>{result});
        QVERIFY(m_service->seen().isEmpty());
    }

    void nodesAndConfigurationOfTheStoredLine()
    {
        QList<NodesState> states;
        auto sub = record(nodesNotifierProvider, states);
        // The two holders meet through the stored preference: loadNodes() takes no line argument
        // and uses what selectCountry() saved.
        QCoro::waitFor(container().read(countryNotifierProvider)->selectCountry(kTokyoVip));
        const NodesState nodes = QCoro::waitFor(container().read(nodesNotifierProvider)->loadNodes());
        QVERIFY(nodes.isSuccess());
        QCOMPARE(states, (QList<NodesState>{NodesState::loading(), nodes}));
        QCOMPARE(nodes.value().at(0).name, QStringLiteral("Tokyo VIP"));

        QList<NodeConfigState> configs;
        auto configSub = record(nodeConfigNotifierProvider, configs);
        auto* configNotifier = container().read(nodeConfigNotifierProvider);
        const NodeConfigState config = QCoro::waitFor(configNotifier->loadConfig(QString::number(nodes.value().at(0).id)));
        // The answer has no cipher or key, which become empty strings instead of failing the
        // configuration; the port stays text.
        QCOMPARE(config, NodeConfigState::success(NodeConfigModel{"", "", "jp.example", "8443", 0}));
        QCOMPARE(configs, (QList<NodeConfigState>{NodeConfigState::loading(), config}));

        // Node 99 was in no list, so there is no payload to build from. The code -4 is set on the
        // client side: no answer of this service carries it.
        const NodeConfigState missing = QCoro::waitFor(configNotifier->loadConfig(QStringLiteral("99")));
        QCOMPARE(missing.kind(), NodeConfigState::Kind::error);
        QCOMPARE(missing.failure().asApi()->code, -4);
    }

    void storedLineOfUnknownLevel()
    {
        auto sub = container().listen(nodesNotifierProvider, [](NodesNotifier*) {});
        // Written straight to the preference, so the unusable level reaches loadNodes() without
        // passing through selectCountry().
        QCoro::waitFor(container().read(Preferences::selectedCountry)
                           ->update(CountryModel{"5", "Japan", "JP", GroupLevel::unknown, false}));
        const NodesState result = QCoro::waitFor(container().read(nodesNotifierProvider)->loadNodes());
        QCOMPARE(result.kind(), NodesState::Kind::error);
        // NodeFailure holds one of several kinds. A stored but unusable line gives a
        // ResponseFailure, while a missing one gives countryInvalid(). get_if returns null for
        // another kind, hence the check before the pointer is used.
        const auto* failure = std::get_if<ResponseFailure>(&result.failure());
        QVERIFY(failure && failure->isApi());
        QCOMPARE(failure->asApi()->code, -4);
        // The text is localized, so this relies on the English locale set in initTestCase().
        QCOMPARE(failure->asApi()->message, QStringLiteral("This route is no longer available. Please choose again."));
    }

    // Counts notifications, not just final states. Setting auto while already auto is silent (0),
    // the same line set manually twice notifies both times (2), and going back to auto adds one
    // more (3) and clears the line.
    void serverSelectionNotifications()
    {
        int heard = 0;
        auto sub = container().listen(serverSelectionNotifierProvider, [&heard](ServerSelectionNotifier*) { ++heard; });
        auto* selection = container().read(serverSelectionNotifierProvider);
        QVERIFY(selection->state()->isAuto());
        selection->setAutoMode();
        QCOMPARE(heard, 0);
        selection->setManualMode(kTokyo3);
        selection->setManualMode(kTokyo3);
        QCOMPARE(heard, 2);
        QCOMPARE(selection->state()->country(), std::optional(kTokyo3));
        selection->setAutoMode();
        QCOMPARE(heard, 3);
        QVERIFY(!selection->state()->country().has_value());
    }
};

QTEST_GUILESS_MAIN(TestNodeSelection)
#include "tst_node_selection.moc"
