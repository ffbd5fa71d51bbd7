#pragma once
// The account calls of the sign-in and account screens, each settled into an
// either-result on the application HTTP client.

#include "core/network/api_http_client.h"
#include "feature/auth/data/login_request.h"
#include "feature/auth/data/login_response.h"
#include "feature/auth/data/register_request.h"
#include "feature/auth/data/reset_password_request.h"

namespace qel {

class AuthDatasource {
public:
    explicit AuthDatasource(std::shared_ptr<ApiHttpClient> client) : m_client(std::move(client)) {}

    Deferred<LoginResponse, ResponseFailure> visitorLogin() const;
    // Each request record puts only its wire fields on the wire.
    Deferred<LoginResponse, ResponseFailure> userLogin(const LoginRequest& request) const;
    Deferred<Unit, ResponseFailure> userRegister(const RegisterRequest& request) const;
    Deferred<Unit, ResponseFailure> sendSmsCode(QString identifier) const;
    Deferred<Unit, ResponseFailure> resetPassword(const ResetPasswordRequest& request) const;
    Deferred<UserInfo, ResponseFailure> loadUserInfo() const;
    Deferred<Unit, ResponseFailure> userBan() const;

    const std::shared_ptr<ApiHttpClient>& client() const { return m_client; }

private:
    Deferred<LoginResponse, ResponseFailure> signIn(QString path, std::optional<api::Json> body) const;
    Deferred<Unit, ResponseFailure> post(QString path, api::Json body, bool auth) const;

    std::shared_ptr<ApiHttpClient> m_client;
};

}  // namespace qel
