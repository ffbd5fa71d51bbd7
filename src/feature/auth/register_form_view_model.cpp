/*
 * Validates the registration form and creates the account through the repository, using the base
 * form for the code, the passwords and the submission. submit() sets all error lines in one pass,
 * moves the focus to the first faulty field and starts the call only when no line is set.
 */
#include "feature/auth/register_form_view_model.h"

#include "feature/auth/auth_rules.h"
#include "feature/auth/data/auth_repository.h"

namespace qel {

RegisterFormViewModel::RegisterFormViewModel(QObject* parent)
    : PasswordFormViewModel({.tooShortKey = QStringLiteral("auth.passwordTooShort"),
                             .mismatchKey = QStringLiteral("auth.passwordsDontMatch")},
                            parent)
{
}

void RegisterFormViewModel::setAgreed(bool on)
{
    // The error is cleared whatever the first assign() did, so setting the same value again also
    // removes it.
    assign(m_agreed, on, &RegisterFormViewModel::agreedChanged);
    assign(m_agreementError, QString(), &RegisterFormViewModel::agreementErrorChanged);
}

void RegisterFormViewModel::changeIdentifier()
{
    setCodeSent(false);
    clearCode();
    emit focusRequested(QStringLiteral("identifier"));
}

void RegisterFormViewModel::submit()
{
    if (busy() || !container())
        return;
    const QString identifier = this->identifier().trimmed();
    // A blank identifier outranks a missing code, so the line holds one message. An untouched form
    // asks for the identifier and says nothing about the code, which is demanded only after one
    // was sent.
    setIdentifierError(identifier.isEmpty() ? QStringLiteral("auth.enterIdentifier")
                       : !codeSent()        ? QStringLiteral("auth.sendCodeFirst")
                                            : QString());
    setCodeError(codeSent() && code().isEmpty() ? QStringLiteral("auth.enterVerificationCode") : QString());
    checkNewPassword();
    assign(m_agreementError, m_agreed ? QString() : QStringLiteral("auth.pleaseAgreeToTerms"),
           &RegisterFormViewModel::agreementErrorChanged);
    // The focus search comes first in the condition so that it runs even when the agreement is
    // missing too. The agreement has no entry in the list and blocks the submission without moving
    // the focus.
    if (focusFirstError({identifierField(), codeField(), passwordField(), confirmationField()}) ||
        !m_agreementError.isEmpty())
        return;

    // "Account created" is shown even when the form has gone meanwhile.
    QPointer<ProviderContainer> container(this->container());
    submitCall(container->read(authRepositoryProvider)->registerAccount(code(), identifier, password()),
               [container] { toastSuccess(container, auth::text(QStringLiteral("auth.signUpSuccess"))); });
}

}  // namespace qel

#include "moc_register_form_view_model.cpp"
