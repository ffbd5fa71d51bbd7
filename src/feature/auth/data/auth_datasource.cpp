/*
 * Turns each account operation into one request on the shared HTTP client. Both sign-ins go
 * through signIn(), which yields a token and an account; registration, code sending and password
 * reset go through post(), which yields only success or failure. Request bodies are built before
 * the call starts, so a request record need not outlive the method that takes it.
 */
#include "feature/auth/data/auth_datasource.h"

#include "core/account/account_mapper.h"

namespace qel {

Deferred<LoginResponse, ResponseFailure> AuthDatasource::signIn(QString path, std::optional<api::Json> body) const
{
    return m_client->run<LoginResponse>([path, body](QelApi& api) -> QCoro::Task<LoginResponse> {
        // Shared ownership is kept in the coroutine, so the API object lives until the login has
        // settled.
        const std::shared_ptr<QelApi> shared = api.shared_from_this();
        const api::Json answer = co_await AccountMapper::login(shared, path, body);
        co_return LoginResponse::fromJson(answer);
    });
}

// The answer's data is dropped, since callers need only the outcome. The three callers pass auth
// as false, as these steps come before a sign-in.
Deferred<Unit, ResponseFailure> AuthDatasource::post(QString path, api::Json body, bool auth) const
{
    return m_client->run<Unit>([path, body, auth](QelApi& api) -> QCoro::Task<Unit> {
        ApiCall call{.path = path, .method = QStringLiteral("POST"), .body = body, .mutation = true, .auth = auth};
        co_await api.call(std::move(call));
        co_return Unit{};
    });
}

Deferred<LoginResponse, ResponseFailure> AuthDatasource::visitorLogin() const
{
    // A guest has no credentials, so no body is given at all, rather than an empty object.
    return signIn(QStringLiteral("/api/yk_login"), std::nullopt);
}

Deferred<LoginResponse, ResponseFailure> AuthDatasource::userLogin(const LoginRequest& request) const
{
    return signIn(QStringLiteral("/api/login_pwd"), request.wireBody());
}

Deferred<Unit, ResponseFailure> AuthDatasource::userRegister(const RegisterRequest& request) const
{
    return post(QStringLiteral("/api/register_code"), request.wireBody(), false);
}

Deferred<Unit, ResponseFailure> AuthDatasource::sendSmsCode(QString identifier) const
{
    api::Json body = api::Json::object();
    // Trimmed here as well, so the code goes to the bare identifier even if the caller passed
    // spaces; it is sent as "account".
    body["account"] = identifier.trimmed().toStdString();
    return post(QStringLiteral("/api/send_code"), body, false);
}

Deferred<Unit, ResponseFailure> AuthDatasource::resetPassword(const ResetPasswordRequest& request) const
{
    return post(QStringLiteral("/api/forget_pwd"), request.wireBody(), false);
}

Deferred<UserInfo, ResponseFailure> AuthDatasource::loadUserInfo() const
{
    return m_client->run<UserInfo>([](QelApi& api) -> QCoro::Task<UserInfo> {
        ApiCall call{.path = QStringLiteral("/api/get_userinfo")};
        const auto data = co_await api.call(std::move(call));
        // An answer without data reaches the mapper as a JSON null.
        co_return UserInfo::fromJson(AccountMapper::userInfoJson(data ? *data : api::Json()));
    });
}

Deferred<Unit, ResponseFailure> AuthDatasource::userBan() const
{
    return m_client->run<Unit>([](QelApi& api) -> QCoro::Task<Unit> {
        // Marked as a mutation like the calls in post(), but auth keeps its default because this
        // acts on the signed-in account.
        ApiCall call{.path = QStringLiteral("/api/revoke_account"), .mutation = true};
        co_await api.call(std::move(call));
        co_return Unit{};
    });
}

}  // namespace qel
