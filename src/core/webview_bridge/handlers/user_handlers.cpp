/*
 * Tells a page who is signed in, hands it the stored access token, and lets it wait for a sign-in.
 * The account answer reshapes the service's raw record into a fixed set of keys. The wait is a
 * small object living in the coroutine's frame: the login flag, a timer and the destruction of the
 * container or session all report to it, the first one wins, and the resumed coroutine turns that
 * outcome into an answer or a failure.
 */
#include "core/webview_bridge/handlers/user_handlers.h"

#include "core/account/login_state.h"
#include "core/api/qel_api_exception.h"
#include "core/session/qel_session_provider.h"
#include "core/webview_bridge/bridge_dispatcher.h"
#include "core/webview_bridge/bridge_session.h"
#include "foundation/preferences/general_preferences.h"
#include "foundation/utils/clock.h"

#include <QCoro/QCoroSignal>

namespace qel {

namespace {

// The boolean true, or a value whose integer is 1 ("1" included).
bool truthy(const api::Json* value)
{
    if (!value)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    return api::integer(value, 0) == 1;
}

api::Json text(const api::Json& object, const char* key)
{
    return api::string(api::member(object, key)).toStdString();
}

// Ends a sign-in wait once: signed in, time is up, or the page went away.
class SignInWait : public QObject {
    Q_OBJECT
public:
    enum class Outcome { signedIn, timedOut, closed };

    void finish(Outcome outcome)
    {
        // The first outcome stands: a timer firing after the sign-in changes nothing, and
        // finished() is emitted at most once.
        if (m_outcome)
            return;
        // Stored before the signal, because the waiting coroutine reads the outcome as soon as it
        // resumes.
        m_outcome = outcome;
        emit finished();
    }
    std::optional<Outcome> outcome() const { return m_outcome; }

signals:
    void finished();

private:
    std::optional<Outcome> m_outcome;
};

}  // namespace

api::Json GetUserInfoHandler::describeAccount(const api::Json& account)
{
    api::Json result = api::Json::object();
    result["isLoggedIn"] = true;
    const api::Json* uid = api::member(account, "uid");
    // "user_id" stands in when "uid" is missing or null; an empty "uid" string is kept as it is.
    if (!uid || uid->is_null())
        uid = api::member(account, "user_id");
    result["uid"] = api::string(uid).toStdString();
    result["tel"] = text(account, "tel");
    result["email"] = text(account, "email");
    const api::Json entries = api::objects(api::member(account, "info"));
    bool anyActive = false;
    // Starts as an array, so an account without entries answers an empty list rather than null.
    api::Json vips = api::Json::array();
    for (const api::Json& entry : entries) {
        const bool permanent = truthy(api::member(entry, "is_forever"));
        const bool active = truthy(api::member(entry, "is_active"));
        // Only "is_active" counts here: an entry that is permanent but not active leaves
        // hasAnyActiveVip false.
        anyActive = anyActive || active;
        api::Json vip = api::Json::object();
        vip["group"] = api::integer(api::member(entry, "vip_group"), 0);
        vip["level"] = text(entry, "vip_level");
        vip["expireAt"] = api::integer(api::member(entry, "expire_at"), 0);
        vip["isForever"] = permanent;
        vip["isActive"] = active;
        // A permanent entry gets the client's own wording and any other the service's text.
        // "expireAt" is filled in either way, so isForever has to be looked at before that number
        // is used.
        vip["expireText"] =
            permanent ? api::Json(apiText(QStringLiteral("vip.permanent")).toStdString()) : text(entry, "expire_at_text");
        vips.push_back(std::move(vip));
    }
    result["hasAnyActiveVip"] = anyActive;
    result["vips"] = std::move(vips);
    return result;
}

QCoro::Task<api::Json> GetUserInfoHandler::handle(BridgeContext context)
{
    if (!bridgeIsLoggedIn(context.ref))
        co_return api::Json{{"isLoggedIn", false}};
    const std::optional<MemberAccount> account = context.ref->read(qelSessionProvider)->account();
    // Signed in, but no account record is available: the answer has the flag alone, without empty
    // uid or vips keys.
    if (!account)
        co_return api::Json{{"isLoggedIn", true}};
    co_return describeAccount(account->raw);
}

QCoro::Task<api::Json> GetTokenHandler::handle(BridgeContext context)
{
    if (!context.ref)
        throw QelError(QStringLiteral("the application is closing"));
    // With no stored token the answer holds an empty string, not null.
    const QString token = context.ref->read(Preferences::accessToken)->state().value_or(QString());
    co_return api::Json{{"token", token.toStdString()}};
}

QCoro::Task<api::Json> RequireLoginHandler::handle(BridgeContext context)
{
    if (bridgeIsLoggedIn(context.ref))
        co_return api::Json{{"isLoggedIn", true}};
    // Only a shown page with a navigator opens the sign-in page. The wait below starts regardless,
    // so a sign-in made elsewhere in the client also ends it.
    if (context.isShown()) {
        if (BridgeNavigator* navigator = context.host->navigator())
            navigator->push(QStringLiteral("/auth"));
    }

    // Declared before the subscription and the timer, whose callbacks hold its raw address: locals
    // are destroyed in reverse order, so it outlives both.
    SignInWait wait;
    Subscription watch;
    Timer limit;
    if (!context.ref || !context.session) {
        wait.finish(SignInWait::Outcome::closed);
    } else {
        // Passing the wait as the context object drops these connections when it is destroyed, so
        // a container or session that goes away later does not call into a finished frame.
        QObject::connect(context.ref.data(), &QObject::destroyed, &wait,
                         [w = &wait] { w->finish(SignInWait::Outcome::closed); });
        QObject::connect(context.session.data(), &QObject::destroyed, &wait,
                         [w = &wait] { w->finish(SignInWait::Outcome::closed); });
        // Listening keeps the flag's holder alive for the wait; the holder is
        // rebuilt when the stored credentials change, and each build is heard.
        watch = context.ref->listen(loginStateProvider, [w = &wait](LoginState* state) {
            if (state->value())
                w->finish(SignInWait::Outcome::signedIn);
        });
        limit.start(m_waitMs, [w = &wait] { w->finish(SignInWait::Outcome::timedOut); });
        // Signed in between the first look and the listening.
        if (bridgeIsLoggedIn(context.ref))
            wait.finish(SignInWait::Outcome::signedIn);
    }
    // The outcome may already be set by the code above, and its signal has then been emitted.
    // Awaiting it now would never resume, as finish() does not emit twice.
    if (!wait.outcome())
        co_await qCoro(&wait, &SignInWait::finished);
    watch.cancel();
    limit.stop();

    // An outcome is certain to be present here: either it was set before the check above, or
    // finished() was emitted, which happens only after it is stored.
    switch (*wait.outcome()) {
    case SignInWait::Outcome::signedIn:
        co_return api::Json{{"isLoggedIn", true}};
    case SignInWait::Outcome::timedOut:
        throw BridgeFailure(bridge_code::loginRequired, QStringLiteral("login timeout"));
    case SignInWait::Outcome::closed:
        break;
    }
    // Reached when the container or session was destroyed during the wait, and also when either
    // was already missing at the start.
    throw BridgeFailure(bridge_code::unexpected, QStringLiteral("the page was closed"));
}

}  // namespace qel

#include "user_handlers.moc"
