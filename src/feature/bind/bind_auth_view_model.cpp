/*
 * Binds the signed-in account to a contact and keeps the displayed binding status in step with the
 * current user info. submit() validates and starts one coroutine that makes the bind call and then
 * reloads the account. The reloaded data goes into the shared user info holder, whose watcher
 * updates this page's status. If that reload fails, the session is asked to do it, and the
 * submission still counts as a success.
 */
#include "feature/bind/bind_auth_view_model.h"

#include "core/account/current_user_info.h"
#include "core/network/http_client_provider.h"
#include "core/session/qel_session_provider.h"
#include "feature/auth/auth_rules.h"
#include "feature/auth/data/auth_datasource.h"
#include "feature/auth/data/auth_repository.h"
#include "foundation/logger/logger.h"

namespace qel {

namespace {

const Logger& log() { return Logger::named(QStringLiteral("BindAuthViewModel")); }

// The session's own account reload, for when the page's reload failed; its
// failure is left to the session's next refresh.
QCoro::Task<void> reloadThroughSession(QPointer<ProviderContainer> container)
{
    if (!container)
        co_return;
    QPointer<QelSession> session(container->read(qelSessionProvider));
    try {
        if (session)
            co_await session->refreshAccount();
    } catch (const std::exception&) {
        log().warning(QStringLiteral("account reload after binding failed again; the next session refresh retries"));
    }
}

// Bind, then reload the account. Answers the bind call's failure; a failed
// reload is not a failure of the binding.
Deferred<Unit, ResponseFailure> bindAndReload(QPointer<ProviderContainer> container, QString account, QString code,
                                              QString password)
{
    if (!container)
        co_return std::unexpected(ResponseFailure::unexpected(QStringLiteral("signed out while binding")));
    // Shared ownership keeps the client alive across both awaits, even if the container goes in
    // between.
    const std::shared_ptr<ApiHttpClient> client = container->read(httpClientProvider)->client();
    api::Json body = api::Json::object();
    body["account"] = account.toStdString();
    body["code"] = code.toStdString();
    body["pwd"] = password.toStdString();
    // The action holds its own copy of the body and copies it again into the call, so running the
    // action does not use up its content.
    std::function<QCoro::Task<Unit>(QelApi&)> action = [body](QelApi& api) -> QCoro::Task<Unit> {
        ApiCall call{.path = QStringLiteral("/api/yk_bind"), .method = QStringLiteral("POST"), .body = body};
        co_await api.call(std::move(call));
        co_return Unit{};
    };
    const auto bound = co_await client->run<Unit>(std::move(action));
    if (!bound)
        co_return std::unexpected(bound.error());

    const AuthDatasource datasource(client);
    const auto reloaded = co_await datasource.loadUserInfo();
    // The container is checked again because it may have gone during the awaits. In that case the
    // other branch is taken, and the session reload returns at its own check.
    if (reloaded && container) {
        container->read(currentUserInfoProvider)->updateUserInfo(*reloaded);
    } else {
        log().warning(QStringLiteral("account reload after binding failed; the session reloads it"));
        // Not awaited: the answer to the binding does not depend on this second attempt or wait
        // for it.
        reloadThroughSession(container);
    }
    co_return Unit{};
}

}  // namespace

// The countdown rule keeps its default, so editing the identifier forgets the sent code but lets a
// running countdown go on.
BindAuthViewModel::BindAuthViewModel(QObject* parent)
    : PasswordFormViewModel({.tooShortKey = QStringLiteral("toast.passwordTooShort"),
                             .mismatchKey = QStringLiteral("toast.passwordsDontMatch"),
                             .sendNeedsValidIdentifier = true},
                            parent)
{
}

void BindAuthViewModel::bind(ProviderContainer&)
{
    watch(currentUserInfoProvider, [this](CurrentUserInfo* holder) {
        const auto& account = holder->state();
        const bool present = account.has_value();
        const QString phone = account ? account->phone.value_or(QString()) : QString();
        const QString email = account ? account->email.value_or(QString()) : QString();
        // Changes to other account data raise no signal. Presence is compared separately because
        // no account and an account with neither contact both give two empty strings.
        if (present == m_hasAccount && phone == m_phone && email == m_email)
            return;
        // The three properties share one notify signal, so all of them are stored before it is
        // emitted.
        m_hasAccount = present;
        m_phone = phone;
        m_email = email;
        emit accountChanged();
    });
}

void BindAuthViewModel::reportCodeSent(const QString& identifier)
{
    toastSuccess(container(), auth::text(QStringLiteral("auth.codeSentTo")) + u' ' + identifier);
}

void BindAuthViewModel::submit()
{
    // Without a sent code this does nothing and shows no message, unlike the registration form,
    // which asks for the code to be sent.
    if (busy() || !codeSent() || !container())
        return;
    const QString identifier = this->identifier().trimmed();
    setIdentifierError(auth::identifierPasses(identifier) ? QString() : QStringLiteral("auth.enterIdentifier"));
    setCodeError(code().isEmpty() ? QStringLiteral("auth.enterVerificationCode") : QString());
    checkNewPassword();
    // A missing code alone moves no focus: its line under the code entry
    // says it.
    if (focusFirstError({identifierField(), passwordField(), confirmationField()}) || !codeError().isEmpty())
        return;

    // The success callback needs the form for its container and for finished(), and submitCall()
    // may run it after the form has gone, hence the check. With the form gone, the binding stands
    // but no toast appears.
    QPointer<BindAuthViewModel> self(this);
    submitCall(bindAndReload(container(), identifier, code(), password()), [self] {
        if (!self)
            return;
        toastSuccess(self->container(), auth::text(QStringLiteral("invite.bindSuccess")));
        emit self->finished();
    });
}

}  // namespace qel

#include "moc_bind_auth_view_model.cpp"
