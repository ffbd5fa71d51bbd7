/*
 * Runs a password or guest sign-in as coroutines: one shared routine makes the service call, then
 * passes the answer to a second one that writes the credentials and hands the account on. The two
 * public sign-ins only forward to that routine, while guestLogin first waits for the device id and
 * turns a failure into a toast. The container can be destroyed during an await, so the coroutines
 * hold it through a QPointer and test it before using it again. Failures travel back as the error
 * of the result.
 */
#include "feature/auth/data/sign_in.h"

#include "core/account/stored_credentials.h"
#include "core/api/qel_api_exception.h"
#include "foundation/logger/logger.h"
#include "core/network/http_client_provider.h"
#include "feature/auth/data/auth_datasource.h"
#include "core/account/current_user_info.h"
#include "vpn_core/core/device_id_provider.h"

#include <QCoroSignal>

namespace qel {

namespace {

const Logger& log() { return Logger::named(QStringLiteral("SignIn")); }

// Stores the credentials of a successful sign-in; on a refused write puts
// back what was there before (stored user id and token, in-memory token).
Deferred<UserInfo, ResponseFailure> complete(QPointer<ProviderContainer> container, std::shared_ptr<QelApi> api,
                                             std::optional<QString> tokenBefore, LoginResponse response)
{
    // Both stored values are copied before the first write; afterwards the old ones could no
    // longer be read for the undo.
    const std::optional<QString> userBefore = container->read(Preferences::userId)->state();
    const std::optional<QString> storedTokenBefore = container->read(Preferences::accessToken)->state();
    // Named values, not temporaries, cross the awaits below.
    const std::optional<QString> newUser = response.userInfo.userId;
    const std::optional<QString> newToken = response.accessToken;
    // The token is written only if the user id was accepted, so a refusal here skips straight to
    // the undo.
    bool stored = co_await storeOptionalText(*container, Preferences::userId, newUser);
    if (stored && container)
        stored = co_await storeOptionalText(*container, Preferences::accessToken, newToken);
    if (!container)
        co_return std::unexpected(ResponseFailure::unexpected(QStringLiteral("signed out while signing in")));
    if (!stored) {
        log().warning(QStringLiteral("sign-in credentials could not be stored; sign-in undone"));
        // Restores the in-memory token only while it is still the one from this answer; a token
        // set by someone else during the awaits stays.
        if (api->token == response.accessToken)
            api->token = tokenBefore;
        // Undoes in the reverse order of the writes. The container is tested again in between
        // because this await can outlive it too.
        co_await storeOptionalText(*container, Preferences::accessToken, storedTokenBefore);
        if (container)
            co_await storeOptionalText(*container, Preferences::userId, userBefore);
        co_return std::unexpected(ResponseFailure::unexpected(apiText(QStringLiteral("failure.unexpected"))));
    }
    container->read(currentUserInfoProvider)->updateUserInfo(response.userInfo);
    co_return response.userInfo;
}

Deferred<UserInfo, ResponseFailure> signIn(ProviderContainer& container, bool guest, QString account, QString password)
{
    QPointer<ProviderContainer> guard(&container);
    const std::shared_ptr<ApiHttpClient> client = container.read(httpClientProvider)->client();
    const std::shared_ptr<QelApi> api = client->api();
    const std::optional<QString> tokenBefore = api->token;
    const AuthDatasource datasource(client);
    // Lets both branches fill one variable. After them it is engaged, so !*answer tests the result
    // inside, not the optional.
    std::optional<Result<LoginResponse, ResponseFailure>> answer;
    // Named before the await (g++ 12 mishandles temporaries inside co_await).
    const LoginRequest request{.account = account, .password = password};
    if (guest)
        answer.emplace(co_await datasource.visitorLogin());
    else
        answer.emplace(co_await datasource.userLogin(request));
    if (!*answer)
        co_return std::unexpected(answer->error());
    // The service accepted the sign-in, but there is no container left to store it in, so it is
    // answered as a failure.
    if (!guard)
        co_return std::unexpected(ResponseFailure::unexpected(QStringLiteral("signed out while signing in")));
    LoginResponse response = std::move(**answer);
    auto completed = co_await complete(guard, api, tokenBefore, std::move(response));
    co_return completed;
}

}  // namespace

Deferred<UserInfo, ResponseFailure> signInWithPassword(ProviderContainer& container, QString account, QString password)
{
    return signIn(container, false, std::move(account), std::move(password));
}

Deferred<UserInfo, ResponseFailure> signInAsGuest(ProviderContainer& container)
{
    return signIn(container, true, {}, {});
}

QCoro::Task<bool> guestLogin(ProviderContainer& container)
{
    QPointer<ProviderContainer> guard(&container);
    std::optional<ResponseFailure> failure;
    try {
        // Wait for the id so that the request headers carry it.
        Subscription keep = container.listen(deviceIdProvider, [](AsyncHolder<QString>*) {});
        QPointer<AsyncHolder<QString>> holder(container.read(deviceIdProvider));
        // Loops because a change may arrive while the id is still loading. Only loading is tested,
        // so whatever state follows ends the wait.
        while (holder && holder->state().isLoading())
            co_await qCoro(holder.data(), &Holder::changed);
        if (!guard)
            co_return false;
        auto result = co_await signInAsGuest(*guard);
        if (result)
            co_return true;
        failure = result.error();
    } catch (...) {
        // With this, failure is set on both paths that reach the code below.
        failure = ResponseFailure::unexpected(apiText(QStringLiteral("failure.unexpected")));
    }
    if (!guard)
        co_return false;
    const auto* api = failure->asApi();
    const QString message = api ? api->message : apiText(QStringLiteral("failure.unexpected"));
    // Without a toast sink the failure is not shown, but the caller still gets false.
    if (const auto toast = guard->read(toastSinkProvider)->value())
        toast->error(message);
    co_return false;
}

}  // namespace qel
