#pragma once
// The signed-in user: "user.getInfo", "user.getToken", "auth.requireLogin".

#include "core/webview_bridge/bridge_handler.h"

namespace qel {

// {isLoggedIn} and, with an account record, uid, tel, email,
// hasAnyActiveVip and vips.
class GetUserInfoHandler final : public BridgeHandler {
public:
    QString method() const override { return QStringLiteral("user.getInfo"); }
    bool requiresTrust() const override { return true; }
    QCoro::Task<api::Json> handle(BridgeContext context) override;

    // The answer for a raw account record of the service.
    static api::Json describeAccount(const api::Json& account);
};

// {token}: the stored access token.
class GetTokenHandler final : public BridgeHandler {
public:
    QString method() const override { return QStringLiteral("user.getToken"); }
    bool requiresLogin() const override { return true; }
    bool requiresTrust() const override { return true; }
    QCoro::Task<api::Json> handle(BridgeContext context) override;
};

// Opens the sign-in page and waits for a sign-in: {isLoggedIn: true}, or 401
// "login timeout" after the wait. The wait also ends when the page closes
// (nothing is answered then).
class RequireLoginHandler final : public BridgeHandler {
public:
    static constexpr qint64 kDefaultWaitMs = 300'000;

    explicit RequireLoginHandler(qint64 waitMs = kDefaultWaitMs) : m_waitMs(waitMs) {}
    QString method() const override { return QStringLiteral("auth.requireLogin"); }
    QCoro::Task<api::Json> handle(BridgeContext context) override;

private:
    qint64 m_waitMs;
};

}  // namespace qel
