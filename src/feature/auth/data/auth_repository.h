/*
 * Gives the screens named account operations and passes each one straight to the datasource,
 * packing loose texts into request records where the call needs several. It keeps no state besides
 * the datasource, and the results come back unchanged.
 */
#pragma once
// What the sign-in and account screens call, one operation per call.

#include "foundation/providers/provider_container.h"
#include "feature/auth/data/auth_datasource.h"

namespace qel {

class AuthRepository : public Holder {
    Q_OBJECT
public:
    explicit AuthRepository(AuthDatasource datasource) : m_datasource(std::move(datasource)) {}

    Deferred<LoginResponse, ResponseFailure> visitorLogin() const { return m_datasource.visitorLogin(); }
    // Callers trim identifiers themselves; passwords go as typed.
    Deferred<LoginResponse, ResponseFailure> login(QString account, QString password) const
    {
        // The device fields are left at their defaults; the wire body does not include them.
        return m_datasource.userLogin(LoginRequest{.account = std::move(account), .password = std::move(password)});
    }
    // The code comes before the account here, and all three are plain texts, so a swapped pair
    // still compiles. The named fields below put each one in its place.
    Deferred<Unit, ResponseFailure> registerAccount(QString code, QString account, QString password) const
    {
        return m_datasource.userRegister(
            RegisterRequest{.account = std::move(account), .code = std::move(code), .password = std::move(password)});
    }
    Deferred<Unit, ResponseFailure> sendVerificationCode(QString identifier) const
    {
        return m_datasource.sendSmsCode(std::move(identifier));
    }
    // Same order as registerAccount(): code, account, password.
    Deferred<Unit, ResponseFailure> resetPassword(QString code, QString account, QString newPassword) const
    {
        return m_datasource.resetPassword(ResetPasswordRequest{.account = std::move(account), .code = std::move(code),
                                                               .newPassword = std::move(newPassword)});
    }
    Deferred<UserInfo, ResponseFailure> getUserInfo() const { return m_datasource.loadUserInfo(); }
    // Ends in the "/api/revoke_account" call, which acts on the service's side; nothing stored
    // locally is cleared here.
    Deferred<Unit, ResponseFailure> deleteAccount() const { return m_datasource.userBan(); }

    const AuthDatasource& datasource() const { return m_datasource; }

private:
    // Held by value; it shares ownership of the HTTP client, which therefore lives at least as
    // long as this repository.
    AuthDatasource m_datasource;
};

// Released when unwatched; rebuilt with the HTTP client.
extern const Provider<AuthRepository> authRepositoryProvider;

}  // namespace qel
