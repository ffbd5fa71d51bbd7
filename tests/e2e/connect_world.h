/*
 * Builds a complete client in one process and gives a test simple blocking calls to drive it.
 * setUp() starts the local servers, puts their addresses into provider overrides, starts the
 * engine, subscribes to the long-lived providers and signs in a guest; the other calls rely on its
 * success. Asynchronous work runs as a task whose end is written to a shared Outcome, while
 * waitUntil() turns the event loop on the same thread. The destructor drops the subscriptions and
 * stops the helper before the container, the servers and the temporary folder go.
 */
#pragma once
// The whole client wired as the application wires it, over a temporary
// folder: the local operator service on loopback, our core library loaded by
// the engine layer, our tunnel helper program started by the client itself,
// and a loopback connectivity-check address. Shared by the end-to-end test
// and the connect benchmark; needs root (the helper is started directly).

#include "support/memory_secure_store.h"
#include "core/account/connection_reporter.h"
#include "core/account/stored_credentials.h"
#include "core/api/qel_api_exception.h"
#include "core/app_info/app_info_entity.h"
#include "core/connect/connect_notifier.h"
#include "core/connect/connection_delay.h"
#include "core/connect/line_permission.h"
#include "core/network/desktop_transport.h"
#include "core/network/http_client_provider.h"
#include "core/network/toast_sink.h"
#include "foundation/preferences/preferences_provider.h"
#include "foundation/providers/holder_await.h"
#include "core/traffic/traffic_stats_notifier.h"
#include "core/vpn/desktop/desktop_tun.h"
#include "core/vpn/desktop/desktop_tun_platform_adapter.h"
#include "core/vpn/desktop/desktop_tun_service.h"
#include "feature/auth/data/auth_repository.h"
#include "feature/auth/data/sign_in.h"
#include "feature/history/connection_history_recorder.h"
#include "feature/history/connection_history_store.h"
#include "core/node/country_notifier.h"
#include "service/operator_service.h"
#include "vpn_core/bootstrap/engine_bootstrap.h"
#include "vpn_core/core/app_directories.h"
#include "vpn_core/core/app_info_entity.h"
#include "vpn_core/features/config_option/config_options.h"
#include "vpn_core/gen/singbox_native_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <map>
#include <memory>
#include <unistd.h>

namespace qel::e2e {

inline constexpr quint16 kMixedPort = 13334;
// stopHelper() polls this port and takes the helper as gone only once nothing listens on it.
inline constexpr quint16 kHelperPort = 18020;

// Blocks the event loop for up to 500 ms when nothing replies; on loopback a closed port is
// normally refused at once.
inline bool portListening(quint16 port)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    return s.waitForConnected(500);
}

// Lets events run until cond holds or ms passed. Sleeps in the event loop
// between events (a bare processEvents returns at once and would spin); a
// light tick wakes it for conditions no event announces, such as a port that
// another process opens or closes.
inline bool waitUntil(const std::function<bool()>& cond, int ms)
{
    QElapsedTimer timer;
    timer.start();
    QTimer tick;
    tick.start(20);
    // The condition is tested before any event runs, so one that already holds returns at once.
    // Time is checked between event passes, so the wait can overrun ms by about one 20 ms tick, or
    // by as long as a handler blocks.
    while (!cond()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The connectivity-check address: answers every request with 204 and counts them.
class CheckServer : public QTcpServer {
public:
    int hits = 0;
    // Meaningful only after listen(), because serverPort() is 0 until then.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/generate_204").arg(serverPort()); }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        // With this override the server does not queue connections, so each socket is set up here.
        // The server is its parent, so sockets still open are deleted with it.
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            if (!socket->readAll().contains("\r\n\r\n"))
                return;
            ++hits;
            socket->write("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        });
        // The socket is still sending the signal at this point, so it is deleted later from the
        // event loop and not on the spot.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
};

using MemoryCredentialStore = qel::test::MemorySecureStore;

// Only error messages are kept, so an empty list means that no error was shown, whatever other
// toasts came up.
class RecordingToasts : public ToastSink {
public:
    void error(const QString& message, int) override { messages << message; }
    void info(const QString&, int) override {}
    void success(const QString&, int) override {}
    void warning(const QString&, int) override {}
    void loading(const QString&) override {}
    void hide() override {}
    QStringList messages;
};

// The end of a task started in the background: its API error, if any.
struct Outcome {
    // Set last, so once it is true the other two fields no longer change.
    bool done = false;
    // Empty after success. An API error brings its own code, another std::exception gives -1000
    // with its text, and anything else gives -1001 without a text.
    std::optional<int> code;
    QString message;
};

// Nobody awaits this coroutine, so every exception has to be caught here and turned into data. The
// API error's clause stands first because the first matching clause wins, and the general one
// would lose the code.
inline QCoro::Task<void> driveInto(QCoro::Task<void> task, std::shared_ptr<Outcome> out)
{
    try {
        co_await std::move(task);
    } catch (const QelApiException& e) {
        out->code = e.code();
        out->message = e.message();
    } catch (const std::exception& e) {
        out->code = -1000;
        out->message = QString::fromUtf8(e.what());
    } catch (...) {
        out->code = -1001;
    }
    out->done = true;
}

// The driving task is dropped but goes on running, and the Outcome is shared between its frame and
// the caller, so either may finish first.
inline std::shared_ptr<Outcome> launch(QCoro::Task<void> task)
{
    auto out = std::make_shared<Outcome>();
    driveInto(std::move(task), out);
    return out;
}

// Make one, call setUp(), and use the rest only when that returned nullopt. Support folder and
// core library path are process-wide settings, so two of these worlds cannot live side by side.
class ConnectWorld {
public:
    ConnectWorld()
    {
        // The helper gets a folder of its own inside the temporary one; stopHelper() later looks
        // for the pid file there.
        m_helperWork = m_dir.filePath(QStringLiteral("helper"));
        QDir().mkpath(m_helperWork);
        QDir().mkpath(emptyFolder());
    }
    ~ConnectWorld()
    {
        // The subscriptions go while the container still exists, and before the helper that the
        // providers work with is stopped.
        m_keep.clear();
        stopHelper();
        // The override points into m_dir, which is deleted right after this body ends.
        AppDirectories::setApplicationSupportOverride(QString());
    }
    ConnectWorld(const ConnectWorld&) = delete;
    ConnectWorld& operator=(const ConnectWorld&) = delete;

    // Everything up to a signed-in guest; an error text when a step failed.
    std::optional<QString> setUp()
    {
        // Both servers have to listen before anything else, because their ports become part of the
        // addresses handed to the overrides below.
        if (!service.start())
            return QStringLiteral("the local service did not start");
        if (!check.listen(QHostAddress::LocalHost))
            return QStringLiteral("the connectivity-check server did not start");
        // The support folder and the library path must be set before the engine starts further
        // down, as that start loads the library.
        AppDirectories::setApplicationSupportOverride(m_dir.filePath(QStringLiteral("support")));
        SingboxNativeLibrary::setPathOverride(QStringLiteral(QEL_CORE_LIBRARY_FILE));

        adapter = std::make_shared<DesktopTunPlatformAdapter>(m_helperWork, DesktopTunPlatform::linuxDesktop);
        adapter->executableDirectory = QStringLiteral(QEL_BIN_DIR);
        adapter->currentDirectory = emptyFolder();

        // All overrides are registered before lazyBootstrapEngine(), the first step that uses the
        // container. Their lambdas capture values or shared pointers, never this, so they do not
        // depend on the world object itself.
        ProviderContainer& c = *container;
        c.overrideWith(environmentProvider, [](Ref&) { return new ValueHolder<Environment>(Environment::prod); });
        // The engine layer has an environment provider of its own beside the application's, and
        // both must say the same.
        c.overrideWith(vpn::environmentProvider, [](Ref&) { return new ValueHolder<Environment>(Environment::prod); });
        const QString prefs = m_dir.filePath(QStringLiteral("support/preferences.json"));
        c.overrideWith(preferencesConfigProvider, [prefs](Ref&) {
            PreferencesConfig config;
            config.filePath = prefs;
            // Secrets stay in memory, so a run neither reads nor changes the machine's own secure
            // store.
            config.secureStore = std::make_shared<MemoryCredentialStore>();
            return new ValueHolder<PreferencesConfig>(config);
        });
        const QString base = service.baseUrl();
        c.overrideWith(apiEnvironmentProvider, [base](Ref&) {
            return new ValueHolder<ApiEnvironment>(ApiEnvironment{base, QStringLiteral("e2e-device"),
                                                                  QStringLiteral("e2e machine"),
                                                                  QStringLiteral("Linux"), QStringLiteral("2.0.1")});
        });
        auto shared = adapter;
        c.overrideWith(desktopTunServiceProvider, [shared](Ref&) {
            return new DesktopTunServiceHolder(DesktopTunService::forAdapter(shared));
        });
        // The address check of this option refuses loopback addresses, so the
        // option starts from the loopback check server as its default instead.
        const QString checkUrl = check.url();
        c.overrideWith(ConfigOptions::connectionTestUrl, [checkUrl](Ref& ref) {
            // A reference to the static definition, not a copy, so the pointer passed to the
            // notifier stays valid after this lambda returns.
            const auto& definition = ConfigOptions::connectionTestUrl;
            return new PreferencesNotifier<QString>(
                PreferencesEntry<QString>(requireSharedPreferences(ref), definition.key(), checkUrl,
                                          {.layer = PreferencesLayer::Engine}),
                ref.container(), &definition);
        });
        auto sink = toasts;
        c.overrideWith(toastSinkProvider, [sink](Ref&) {
            return new ValueHolder<std::shared_ptr<ToastSink>>(std::shared_ptr<ToastSink>(sink));
        });

        // finish() returns a text only on failure, so entering the branch means that the step
        // failed; the prefix tells which one.
        if (auto error = finish(lazyBootstrapEngine(c), 30000))
            return QStringLiteral("engine start-up: ") + *error;
        // Subscribed before the wait, so the holder stays alive while awaitAppInfo() waits for its
        // value.
        keep(appInfoProvider);
        if (auto error = finish(awaitAppInfo(), 10000))
            return QStringLiteral("application information: ") + *error;
        // What the application entry keeps alive for the whole run.
        keep(connectNotifierProvider);
        keep(connectionReportingProvider);
        keep(connectionHistoryRecorderProvider);
        keep(connectionHistoryProvider);
        keep(trafficStatsNotifierProvider);
        keep(connectionDelaySyncProvider);
        keep(desktopHttpTransportSyncProvider);
        keep(countryNotifierProvider);
        keep(serverSelectionNotifierProvider);

        // Sign-in comes last, when the listeners above are already in place to see what follows
        // from it.
        if (auto error = finish(signInGuest(), 20000))
            return QStringLiteral("guest sign-in: ") + *error;
        return std::nullopt;
    }

    ConnectNotifier* notifier() { return container->read(connectNotifierProvider); }
    // The references here and below lead into the holders' live state; copy the value to compare
    // it with a later one.
    const ConnectionStatus& state() { return notifier()->state(); }
    const TrafficStats& traffic() { return container->read(trafficStatsNotifierProvider)->state(); }
    const QList<ConnectionRecord>& history() { return container->read(connectionHistoryProvider)->state(); }

    // The line list as the line screen loads it.
    std::optional<QList<CountryModel>> loadLines()
    {
        // finish() reports only errors, so the coroutine passes its result out through this
        // variable.
        std::optional<CountrysState> loaded;
        auto load = [](ProviderContainer* c, std::optional<CountrysState>* out) -> QCoro::Task<void> {
            CountrysState state = co_await c->read(countryNotifierProvider)->loadServers();
            *out = state;
        };
        // Three things count as failure: the task threw or ran late, it left no state, or the
        // state is not a success. An empty list is different from nullopt: the load worked but
        // there were no lines.
        if (finish(load(container.get(), &loaded), 20000) || !loaded || !loaded->isSuccess())
            return std::nullopt;
        QList<CountryModel> lines;
        // The groups are flattened into one list, keeping the order of the groups and of the lines
        // within each.
        for (const CountryListV2Item& group : loaded->value())
            lines << group.countries;
        return lines;
    }

    // A line has to be set in two places: the country notifier stores the choice first, then the
    // server selection switches to manual mode with the same line.
    std::optional<QString> chooseLine(const CountryModel& line)
    {
        auto choose = [](ProviderContainer* c, CountryModel chosen) -> QCoro::Task<void> {
            co_await c->read(countryNotifierProvider)->selectCountry(chosen);
            c->read(serverSelectionNotifierProvider)->setManualMode(chosen);
        };
        return finish(choose(container.get(), line), 10000);
    }
    void chooseAutomatic() { container->read(serverSelectionNotifierProvider)->setAutoMode(); }

    // One business call of the signed-in user; true when it was answered.
    bool businessCall()
    {
        bool answered = false;
        auto call = [](ProviderContainer* c, bool* out) -> QCoro::Task<void> {
            // Keeps the repository alive across the wait; without a listener it could be released
            // before the answer comes.
            Subscription hold = c->listen(authRepositoryProvider, [](AuthRepository*) {});
            const auto result = co_await c->read(authRepositoryProvider)->getUserInfo();
            *out = result.has_value();
        };
        // Both parts are needed: a refused call comes back as a result without a value and throws
        // nothing, so finish() alone would report success.
        return !finish(call(container.get(), &answered), 20000) && answered;
    }

    // A press of the connect button.
    std::shared_ptr<Outcome> press() { return launch(notifier()->toggle()); }

    // Runs task to its end within ms; its error text when it failed or did not end.
    std::optional<QString> finish(QCoro::Task<void> task, int ms)
    {
        // On a timeout the task is not cancelled; it goes on in the background and still writes to
        // its Outcome, which it shares.
        auto out = launch(std::move(task));
        if (!waitUntil([out] { return out->done; }, ms))
            return QStringLiteral("did not finish in time");
        // A std::exception saying "no route" comes back as "-1000 no route".
        if (out->code)
            return QStringLiteral("%1 %2").arg(*out->code).arg(out->message);
        return std::nullopt;
    }

    QList<service::ServiceRequest> requestsTo(const QString& path) const
    {
        QList<service::ServiceRequest> out;
        for (const auto& r : service.requests())
            if (r.path == path)
                out << r;
        return out;
    }

    // Stops the helper the client started, by the pid it wrote.
    void stopHelper()
    {
        // No pid file means that no helper was started or that it has already gone, so there is
        // nothing to wait for.
        QFile pidFile(m_helperWork + QStringLiteral("/qel-cli.pid"));
        if (!pidFile.open(QIODevice::ReadOnly))
            return;
        // Text that is not a number becomes 0. The check below matters because kill() with 0
        // signals the caller's own process group, and a negative number signals another group.
        const pid_t pid = pid_t(pidFile.readAll().trimmed().toInt());
        pidFile.close();
        if (pid > 0)
            ::kill(pid, SIGTERM);
        // The helper counts as stopped only when its pid file is gone and its port is closed, so
        // that the next start finds neither. After 10 s the wait ends without an error.
        waitUntil([&] { return !pidFile.exists() && !portListening(kHelperPort); }, 10000);
    }

    QString emptyFolder() const { return m_dir.filePath(QStringLiteral("empty")); }

    // Members are destroyed in reverse order: the container goes before the adapter and the
    // servers its providers use, and this folder goes last.
    QTemporaryDir m_dir;
    service::OperatorService service;
    CheckServer check;
    std::shared_ptr<RecordingToasts> toasts = std::make_shared<RecordingToasts>();
    std::shared_ptr<DesktopTunPlatformAdapter> adapter;
    std::unique_ptr<ProviderContainer> container = std::make_unique<ProviderContainer>();

private:
    template <class H>
    void keep(const Provider<H>& provider)
    {
        // The callback does nothing; holding the subscription is what keeps the provider's holder
        // alive until the destructor.
        m_keep.push_back(container->listen(provider, [](H*) {}));
    }

    QCoro::Task<void> awaitAppInfo()
    {
        // A QPointer notices if the holder is deleted during the wait, where a plain pointer would
        // dangle.
        QPointer<AsyncHolder<AppInfoEntity>> info(container->read(appInfoProvider));
        co_await awaitHolderValue<AppInfoEntity>(info);
    }

    QCoro::Task<void> signInGuest()
    {
        const auto result = co_await signInAsGuest(*container);
        // The failure comes as a value, but finish() learns of failures only through exceptions,
        // so it is thrown here to reach setUp()'s error text.
        if (!result)
            throw QelError(result.error().toString());
    }

    QString m_helperWork;
    std::vector<Subscription> m_keep;
};

}  // namespace qel::e2e
