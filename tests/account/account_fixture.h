/*
 * Gives each test a complete client in one object: AccountWorld starts the service, overrides the
 * container's providers with test pieces and opens the preferences. Tests run the real account
 * code against that container, turn its coroutines into plain values with settle or wait, and then
 * look at the stored credentials, the client's token and the requests the service received. The
 * overrides are made before the constructor first reads from the container. The tunnel appears
 * only when its provider is first read, which scripted() brings about.
 */
#pragma once
// The pieces the account, session, order and reporting tests share: a
// preferences store in a temporary folder with an in-memory credential
// store, the local operator service on loopback, the HTTP client pointed at
// it, and a scripted tunnel (the privileged tunnel is absent in tests).

#include "support/memory_secure_store.h"
#include "core/account/stored_credentials.h"
#include "core/api/qel_api_exception.h"
#include "core/network/http_client_provider.h"
#include "foundation/preferences/preferences_provider.h"
#include "service/operator_service.h"
#include "vpn_core/features/connection/connection_notifier.h"
#include "vpn_core/features/connection/engine_profile_store.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QTest>
#include <map>

namespace qel::test {


// Stands in for the privileged tunnel: statuses move when told to.
class ScriptedTunnel : public ConnectionRepository {
public:
    ScriptedTunnel() : m_status(ConnectionStatus::disconnected()) {}
    Deferred<Unit, ConnectionFailure> connect(QString, bool) override
    {
        events << QStringLiteral("connect");
        // Both statuses are pushed before the call completes, so a watcher sees the intermediate
        // step too. disconnect works the same way.
        push(ConnectionStatus::connecting());
        push(ConnectionStatus::connected());
        co_return Unit{};
    }
    Deferred<Unit, ConnectionFailure> disconnect() override
    {
        events << QStringLiteral("disconnect");
        push(ConnectionStatus::disconnecting());
        push(ConnectionStatus::disconnected());
        co_return Unit{};
    }
    // Succeeds without recording an event or moving the status.
    Deferred<Unit, ConnectionFailure> reconnect(QString, bool) override { co_return Unit{}; }
    Stream<ConnectionStatus> watchConnectionStatus() override
    {
        auto stream = m_controller.stream();
        // Copied when the method is called; a listener gets this status first and the pushed ones
        // after it.
        const ConnectionStatus current = m_status;
        return Stream<ConnectionStatus>([stream, current](std::shared_ptr<StreamSink<ConnectionStatus>> sink) {
            if (sink->onData)
                sink->onData(current);
            // The returned function owns the subscription and ends it when called. The shared_ptr
            // keeps the lambda copyable, which std::function requires.
            auto sub = std::make_shared<Subscription>(stream.listen([sink](const ConnectionStatus& s) {
                if (sink->onData)
                    sink->onData(s);
            }));
            return std::function<void()>([sub] { sub->cancel(); });
        });
    }
    void push(const ConnectionStatus& status)
    {
        // Stored before it is sent out, so a watch opened while the status is being delivered
        // starts with the new value.
        m_status = status;
        m_controller.add(status);
    }
    // The connect and disconnect calls in order; statuses pushed directly by a test leave no
    // entry.
    QStringList events;

private:
    ConnectionStatus m_status;
    StreamController<ConnectionStatus> m_controller;
};

struct ApiError {
    // Stays 0 when nothing was thrown; settle and settleVoid use -1000 for exceptions other than
    // QelApiException.
    int code = 0;
    QString message;
};

// Runs a task to its end; a thrown QelApiException comes back as its code.
template <class T>
std::pair<std::optional<T>, ApiError> settle(QCoro::Task<T> task)
{
    // Empty only when the task threw. A failure that the task returns as its result lands in here
    // with code 0, so tests of sign-ins check two levels: the optional, then the result inside it.
    std::optional<T> value;
    ApiError error;
    // The coroutine reaches its captures through the lambda object, so that object must outlive
    // it. Naming it and blocking in waitFor ensures this.
    auto run = [&]() -> QCoro::Task<void> {
        try {
            value.emplace(co_await std::move(task));
        } catch (const QelApiException& e) {
            error = {e.code(), e.message()};
        } catch (const std::exception& e) {
            error = {-1000, QString::fromUtf8(e.what())};
        }
    };
    QCoro::waitFor(run());
    return {std::move(value), error};
}

// A separate function because std::optional<void> does not exist.
inline ApiError settleVoid(QCoro::Task<void> task)
{
    ApiError error;
    auto run = [&]() -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (const QelApiException& e) {
            error = {e.code(), e.message()};
        } catch (const std::exception& e) {
            error = {-1000, QString::fromUtf8(e.what())};
        }
    };
    QCoro::waitFor(run());
    return error;
}

// Has no catch of its own; a task whose exception is to be examined goes through settle.
template <class T>
T wait(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

class AccountWorld {
public:
    AccountWorld()
    {
        // The service has to run first, since its base URL is copied into the environment below.
        QVERIFY(service.start());
        secure = std::make_shared<MemorySecureStore>();
        container = std::make_unique<ProviderContainer>();
        shareStore(*container);
        const QString base = service.baseUrl();
        container->overrideWithValue<ValueHolder<ApiEnvironment>>(apiEnvironmentProvider, [base] {
            return new ValueHolder<ApiEnvironment>(ApiEnvironment{base, QStringLiteral("device-1"),
                                                                  QStringLiteral("test machine"),
                                                                  QStringLiteral("Linux"), QStringLiteral("2.0.1")});
        });
        // The factory writes through this pointer to the member when the provider is first read,
        // so the world must stay at its address while the container lives. Until then tunnel is
        // null.
        auto* tunnelPtr = &tunnel;
        container->overrideWith<ConnectionRepository>(connectionRepositoryProvider,
                                                       [tunnelPtr](Ref&) -> ConnectionRepository* {
                                                           auto* t = new ScriptedTunnel();
                                                           *tunnelPtr = t;
                                                           return t;
                                                       });
        container->overrideWithValue<AsyncHolder<std::optional<ProfileEntity>>>(engineActiveProfileProvider, [] {
            auto* h = new AsyncHolder<std::optional<ProfileEntity>>();
            // Set to a finished value of "no profile", so readers do not find it loading.
            h->setState(AsyncValue<std::optional<ProfileEntity>>::data(std::nullopt));
            return h;
        });
        // Awaiting the store here lets a test begin with its preferences already open.
        store = wait(awaitSharedPreferences(*container));
    }

    // Points another container (the client's next run) at this world's
    // preferences file and credentials.
    void shareStore(ProviderContainer& next) const
    {
        PreferencesConfig config;
        config.filePath = dir.filePath(QStringLiteral("preferences.json"));
        config.secureStore = secure;
        next.overrideWithValue<ValueHolder<PreferencesConfig>>(
            preferencesConfigProvider, [config] { return new ValueHolder<PreferencesConfig>(config); });
    }
    std::shared_ptr<QelApi> api() { return container->read(httpClientProvider)->client()->api(); }
    std::optional<QString> storedToken() { return container->read(Preferences::accessToken)->state(); }
    std::optional<QString> storedUser() { return container->read(Preferences::userId)->state(); }
    // Signs a world account in by storing its credentials as a sign-in would.
    void signInAs(const QString& uid)
    {
        // The service's own world issues the token for uid. The user is stored before the token,
        // and as the login state needs both, it can only turn true with the second write.
        const QString token = service.world().issueToken(uid);
        QVERIFY(wait(storeOptionalText(*container, Preferences::userId, uid)));
        QVERIFY(wait(storeOptionalText(*container, Preferences::accessToken, token)));
    }
    ScriptedTunnel& scripted()
    {
        // Read for its effect alone: building the notifier reaches the repository provider, whose
        // factory sets tunnel for the next line.
        container->read(connectionNotifierProvider);
        return *tunnel;
    }
    // An envelope answer the service sends as it is; a held one only once
    // the test calls service.releaseHeld().
    void answerRaw(const QString& path, const nlohmann::ordered_json& data, int times = 1, bool hold = false)
    {
        service::ServiceSwitch sw;
        sw.rawBody = service::OperatorService::envelope(0, {}, data, false);
        sw.times = times;
        sw.hold = hold;
        service.setSwitch(path, sw);
    }
    QList<service::ServiceRequest> requestsTo(const QString& path) const
    {
        QList<service::ServiceRequest> out;
        // Matches the whole path, and returns copies that stay valid when more requests arrive.
        for (const auto& r : service.requests())
            if (r.path == path)
                out << r;
        return out;
    }
    static nlohmann::ordered_json bodyOf(const service::ServiceRequest& r)
    {
        // Throws when the body is not JSON, an empty one included; ordered_json keeps the keys as
        // they were sent.
        return nlohmann::ordered_json::parse(r.body.toStdString());
    }

    // Members are destroyed in reverse order, so the container goes before the service and the
    // folder it uses. Keep dir and service declared ahead of it.
    QTemporaryDir dir;
    service::OperatorService service;
    std::shared_ptr<MemorySecureStore> secure;
    std::unique_ptr<ProviderContainer> container;
    PreferencesStorePtr store;
    ScriptedTunnel* tunnel = nullptr;
};

}  // namespace qel::test
