#pragma once
// One bridge method: its name, who may call it, and what it does with one
// call. A method answers its result (null for none), or throws
// BridgeBadParams (1001), BridgeFailure (its own code) or anything else (500).

#include "core/webview_bridge/bridge_host.h"
#include "core/webview_bridge/bridge_messages.h"
#include "foundation/providers/provider_container.h"
#include "foundation/utils/result.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <optional>

namespace qel {

class BridgeSession;

class BridgeFailure : public QelError {
public:
    BridgeFailure(int code, const QString& msg);
    int code() const { return m_code; }
    QString msg() const { return m_msg; }

private:
    int m_code;
    QString m_msg;
};

class BridgeBadParams : public QelError {
public:
    using QelError::QelError;
};

// What a method sees of its call. Copied into the method: it stays valid
// across waits, but the page, the session or the container may be gone by
// then (check before use).
struct BridgeContext {
    QPointer<ProviderContainer> ref;
    QPointer<BridgeHost> host;
    // The page's bridge; gone once the page closed.
    QPointer<BridgeSession> session;
    BridgeRequest request;

    // The page is still on screen.
    bool isShown() const { return host && host->isShown(); }

    // params[key] when it has this type (text, boolean, integer, object),
    // else none. A number given as a text is not converted.
    std::optional<QString> stringParam(const char* key) const;
    std::optional<bool> boolParam(const char* key) const;
    std::optional<qint64> intParam(const char* key) const;
    std::optional<api::Json> objectParam(const char* key) const;
    // params[key], or null when absent.
    api::Json rawParam(const char* key) const;
    // A text of at least one character, else BridgeBadParams
    // "参数 <key> 必填".
    QString requireString(const char* key) const;
};

class BridgeHandler {
public:
    virtual ~BridgeHandler() = default;
    virtual QString method() const = 0;
    // Answered 401 "login required" while nobody is signed in.
    virtual bool requiresLogin() const { return false; }
    // Hands out the user's data or credentials: answered 401 "login
    // required" on an activity the client did not open itself.
    virtual bool requiresTrust() const { return false; }
    virtual QCoro::Task<api::Json> handle(BridgeContext context) = 0;
};

}  // namespace qel
