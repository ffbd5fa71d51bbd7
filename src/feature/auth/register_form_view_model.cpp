#include "feature/auth/register_form_view_model.h"

#include "feature/auth/auth_rules.h"
#include "feature/auth/data/auth_repository.h"

namespace qel {

RegisterFormViewModel::RegisterFormViewModel(QObject* parent)
    : AuthFormViewModel(parent), m_countdown([this] { emit countdownChanged(); })
{
}

void RegisterFormViewModel::setIdentifier(const QString& text)
{
    if (text == m_identifier)
        return;
    m_identifier = text;
    m_identifierValid = auth::identifierPasses(text);
    emit identifierChanged();
    assign(m_identifierError, QString(), &RegisterFormViewModel::identifierErrorChanged);
}

void RegisterFormViewModel::setCode(const QString& text)
{
    if (assign(m_code, text.trimmed(), &RegisterFormViewModel::codeChanged))
        assign(m_codeError, QString(), &RegisterFormViewModel::codeErrorChanged);
}

void RegisterFormViewModel::setPassword(const QString& text)
{
    if (assign(m_password, text, &RegisterFormViewModel::passwordChanged))
        assign(m_passwordError, QString(), &RegisterFormViewModel::passwordErrorChanged);
}

void RegisterFormViewModel::setConfirmation(const QString& text)
{
    if (assign(m_confirmation, text, &RegisterFormViewModel::confirmationChanged))
        assign(m_confirmationError, QString(), &RegisterFormViewModel::confirmationErrorChanged);
}

void RegisterFormViewModel::setAgreed(bool on)
{
    assign(m_agreed, on, &RegisterFormViewModel::agreedChanged);
    assign(m_agreementError, QString(), &RegisterFormViewModel::agreementErrorChanged);
}

void RegisterFormViewModel::setWorking(bool on)
{
    if (assign(m_working, on, &RegisterFormViewModel::workingChanged))
        updateBusy();
}

void RegisterFormViewModel::setCodeSent(bool on)
{
    if (assign(m_codeSent, on, &RegisterFormViewModel::codeSentChanged))
        emit workingChanged();  // sendingCode and signingUp follow codeSent too
}

void RegisterFormViewModel::sendCode()
{
    if (busy() || m_countdown.seconds() > 0 || !container())
        return;
    const QString identifier = m_identifier.trimmed();
    if (identifier.isEmpty()) {
        assign(m_identifierError, QStringLiteral("auth.enterIdentifier"), &RegisterFormViewModel::identifierErrorChanged);
        emit focusRequested(QStringLiteral("identifier"));
        return;
    }
    assign(m_identifierError, QString(), &RegisterFormViewModel::identifierErrorChanged);
    setWorking(true);
    QPointer<RegisterFormViewModel> self(this);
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
        toastSuccess(self->container(), auth::text(QStringLiteral("auth.codeSent"), {{QStringLiteral("identifier"), identifier}}));
    };
    auth::whenSettled(container()->read(authRepositoryProvider)->sendVerificationCode(identifier), std::move(then));
}

void RegisterFormViewModel::changeIdentifier()
{
    setCodeSent(false);
    assign(m_code, QString(), &RegisterFormViewModel::codeChanged);
    assign(m_codeError, QString(), &RegisterFormViewModel::codeErrorChanged);
    emit focusRequested(QStringLiteral("identifier"));
}

void RegisterFormViewModel::submit()
{
    if (busy() || !container())
        return;
    const QString identifier = m_identifier.trimmed();
    const QString code = m_code;
    const QString password = m_password;

    QString identifierError;
    if (identifier.isEmpty())
        identifierError = QStringLiteral("auth.enterIdentifier");
    else if (!m_codeSent)
        identifierError = QStringLiteral("auth.sendCodeFirst");
    const QString codeError = m_codeSent && code.isEmpty() ? QStringLiteral("auth.enterVerificationCode") : QString();
    const QString passwordError =
        auth::newPasswordError(password, QStringLiteral("auth.enterPassword"), QStringLiteral("auth.passwordTooShort"));
    const QString confirmationError = m_confirmation != password ? QStringLiteral("auth.passwordsDontMatch") : QString();
    const QString agreementError = m_agreed ? QString() : QStringLiteral("auth.pleaseAgreeToTerms");
    assign(m_identifierError, identifierError, &RegisterFormViewModel::identifierErrorChanged);
    assign(m_codeError, codeError, &RegisterFormViewModel::codeErrorChanged);
    assign(m_passwordError, passwordError, &RegisterFormViewModel::passwordErrorChanged);
    assign(m_confirmationError, confirmationError, &RegisterFormViewModel::confirmationErrorChanged);
    assign(m_agreementError, agreementError, &RegisterFormViewModel::agreementErrorChanged);

    const std::pair<const QString*, const char*> fields[] = {{&m_identifierError, "identifier"},
                                                             {&m_codeError, "code"},
                                                             {&m_passwordError, "password"},
                                                             {&m_confirmationError, "confirmation"}};
    for (const auto& [error, field] : fields) {
        if (!error->isEmpty()) {
            emit focusRequested(QString::fromLatin1(field));
            return;
        }
    }
    if (!m_agreementError.isEmpty())
        return;

    setWorking(true);
    QPointer<RegisterFormViewModel> self(this);
    QPointer<ProviderContainer> container(this->container());
    std::function<void(const Result<Unit, ResponseFailure>&)> then = [self, container](const auto& result) {
        // "Account created" is shown even when the form has gone meanwhile.
        if (result)
            toastSuccess(container, auth::text(QStringLiteral("auth.signUpSuccess")));
        if (!self)
            return;
        self->setWorking(false);
        if (!result)
            self->toastError(auth::failureMessage(result.error()));
    };
    auth::whenSettled(container->read(authRepositoryProvider)->registerAccount(code, identifier, password), std::move(then));
}

}  // namespace qel

#include "moc_register_form_view_model.cpp"
