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
    const std::shared_ptr<ApiHttpClient> client = container->read(httpClientProvider)->client();
    api::Json body = api::Json::object();
    body["account"] = account.toStdString();
    body["code"] = code.toStdString();
    body["pwd"] = password.toStdString();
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
    if (reloaded && container) {
        container->read(currentUserInfoProvider)->updateUserInfo(*reloaded);
    } else {
        log().warning(QStringLiteral("account reload after binding failed; the session reloads it"));
        reloadThroughSession(container);
    }
    co_return Unit{};
}

}  // namespace

BindAuthViewModel::BindAuthViewModel(QObject* parent)
    : AuthFormViewModel(parent), m_countdown([this] { emit countdownChanged(); })
{
}

void BindAuthViewModel::bind(ProviderContainer&)
{
    watch(currentUserInfoProvider, [this](CurrentUserInfo* holder) {
        const auto& account = holder->state();
        const bool present = account.has_value();
        const QString phone = account ? account->phone.value_or(QString()) : QString();
        const QString email = account ? account->email.value_or(QString()) : QString();
        if (present == m_hasAccount && phone == m_phone && email == m_email)
            return;
        m_hasAccount = present;
        m_phone = phone;
        m_email = email;
        emit accountChanged();
    });
}

void BindAuthViewModel::setIdentifier(const QString& text)
{
    if (text == m_identifier)
        return;
    m_identifier = text;
    m_identifierValid = auth::identifierPasses(text);
    emit identifierChanged();
    assign(m_identifierError, QString(), &BindAuthViewModel::identifierErrorChanged);
    setCodeSent(false);
}

void BindAuthViewModel::setCode(const QString& text)
{
    if (assign(m_code, text.trimmed(), &BindAuthViewModel::codeChanged))
        assign(m_codeError, QString(), &BindAuthViewModel::codeErrorChanged);
}

void BindAuthViewModel::setPassword(const QString& text)
{
    if (assign(m_password, text, &BindAuthViewModel::passwordChanged))
        assign(m_passwordError, QString(), &BindAuthViewModel::passwordErrorChanged);
}

void BindAuthViewModel::setConfirmation(const QString& text)
{
    if (assign(m_confirmation, text, &BindAuthViewModel::confirmationChanged))
        assign(m_confirmationError, QString(), &BindAuthViewModel::confirmationErrorChanged);
}

void BindAuthViewModel::setWorking(bool on)
{
    if (assign(m_working, on, &BindAuthViewModel::stateChanged))
        updateBusy();
}

void BindAuthViewModel::setCodeSent(bool on)
{
    if (assign(m_codeSent, on, &BindAuthViewModel::codeSentChanged))
        emit stateChanged();
}

void BindAuthViewModel::sendCode()
{
    if (busy() || m_countdown.seconds() > 0 || !container())
        return;
    const QString identifier = m_identifier.trimmed();
    if (!auth::identifierPasses(identifier)) {
        assign(m_identifierError, QStringLiteral("auth.enterIdentifier"), &BindAuthViewModel::identifierErrorChanged);
        emit focusRequested(QStringLiteral("identifier"));
        return;
    }
    assign(m_identifierError, QString(), &BindAuthViewModel::identifierErrorChanged);
    setWorking(true);
    QPointer<BindAuthViewModel> self(this);
    std::function<void(const Result<Unit, ResponseFailure>&)> then = [self, identifier](const auto& result) {
        if (!self)
            return;
        self->setWorking(false);
        if (!result) {
            self->toastError(auth::failureMessage(result.error()));
            return;
        }
        self->setCodeSent(true);
        self->m_countdown.start(auth::kResendSeconds);
        toastSuccess(self->container(), auth::text(QStringLiteral("auth.codeSentTo")) + u' ' + identifier);
    };
    auth::whenSettled(container()->read(authRepositoryProvider)->sendVerificationCode(identifier), std::move(then));
}

void BindAuthViewModel::submit()
{
    if (busy() || !m_codeSent || !container())
        return;
    const QString identifier = m_identifier.trimmed();
    const QString identifierError = auth::identifierPasses(identifier) ? QString() : QStringLiteral("auth.enterIdentifier");
    const QString codeError = m_code.isEmpty() ? QStringLiteral("auth.enterVerificationCode") : QString();
    const QString passwordError =
        auth::newPasswordError(m_password, QStringLiteral("auth.enterPassword"), QStringLiteral("toast.passwordTooShort"));
    const QString confirmationError =
        m_confirmation != m_password ? QStringLiteral("toast.passwordsDontMatch") : QString();
    assign(m_identifierError, identifierError, &BindAuthViewModel::identifierErrorChanged);
    assign(m_codeError, codeError, &BindAuthViewModel::codeErrorChanged);
    assign(m_passwordError, passwordError, &BindAuthViewModel::passwordErrorChanged);
    assign(m_confirmationError, confirmationError, &BindAuthViewModel::confirmationErrorChanged);
    // A missing code alone moves no focus: its line under the code entry
    // says it.
    const std::pair<const QString*, const char*> focusable[] = {
        {&m_identifierError, "identifier"}, {&m_passwordError, "password"}, {&m_confirmationError, "confirmation"}};
    for (const auto& [error, field] : focusable) {
        if (!error->isEmpty()) {
            emit focusRequested(QString::fromLatin1(field));
            return;
        }
    }
    if (!codeError.isEmpty())
        return;

    setWorking(true);
    QPointer<BindAuthViewModel> self(this);
    std::function<void(const Result<Unit, ResponseFailure>&)> then = [self](const auto& result) {
        if (!self)
            return;
        self->setWorking(false);
        if (!result) {
            self->toastError(auth::failureMessage(result.error()));
            return;
        }
        self->bindSucceeded();
    };
    auth::whenSettled(bindAndReload(container(), identifier, m_code, m_password), std::move(then));
}

void BindAuthViewModel::bindSucceeded()
{
    toastSuccess(container(), auth::text(QStringLiteral("invite.bindSuccess")));
    emit finished();
}

}  // namespace qel

#include "moc_bind_auth_view_model.cpp"
