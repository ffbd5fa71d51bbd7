/*
 * Drives password recovery as a state machine on m_step, in which an action returns at once unless
 * its own step is showing. The three service calls share one pattern: check the input, raise a
 * busy flag, start the repository call, and finish in a callback that lowers the flag first. The
 * callbacks hold the view model and the container by QPointer, since either may be gone when the
 * answer comes. Input errors are kept as text keys beside their fields, while service failures go
 * to a toast.
 */
#include "feature/auth/forgot_password_view_model.h"

#include "feature/auth/auth_rules.h"
#include "feature/auth/data/auth_repository.h"

namespace qel {

using CallResult = Result<Unit, ResponseFailure>;

ForgotPasswordViewModel::ForgotPasswordViewModel(QObject* parent)
    : AuthFormViewModel(parent), m_countdown([this] { emit countdownChanged(); })
{
}

QString ForgotPasswordViewModel::stepName() const
{
    switch (m_step) {
    case Email: return QStringLiteral("email");
    case Verification: return QStringLiteral("verification");
    case NewPassword: return QStringLiteral("newPassword");
    case Success: return QStringLiteral("success");
    }
    return {};
}

// Setting the current step again does nothing: no signal, and no restart of the countdown.
void ForgotPasswordViewModel::setStep(Step step)
{
    if (step == m_step)
        return;
    m_step = step;
    emit stepChanged();
    // The code step opens right after a code went out.
    if (step == Verification)
        m_countdown.start(auth::kResendSeconds);
}

// Flags that working() reads are changed through here, so that the busy state is updated along
// with them, and only on a real change.
void ForgotPasswordViewModel::setFlag(bool& flag, bool on, void (ForgotPasswordViewModel::*signal)())
{
    if (assign(flag, on, signal))
        updateBusy();
}

void ForgotPasswordViewModel::setIdentifier(const QString& text)
{
    if (text == m_identifier)
        return;
    m_identifier = text;
    // Worked out before the signal, because identifierChanged announces both the text and its
    // validity.
    m_identifierValid = auth::identifierPasses(text);
    emit identifierChanged();
    assign(m_identifierError, QString(), &ForgotPasswordViewModel::identifierErrorChanged);
}

// Compares the trimmed text, so typing a space after "4829" changes nothing and leaves a shown
// error in place.
void ForgotPasswordViewModel::setCode(const QString& text)
{
    if (assign(m_code, text.trimmed(), &ForgotPasswordViewModel::codeChanged))
        assign(m_codeError, QString(), &ForgotPasswordViewModel::codeErrorChanged);
}

// Unlike the code, passwords are kept untrimmed, so spaces at the ends count.
void ForgotPasswordViewModel::setNewPassword(const QString& text)
{
    if (assign(m_newPassword, text, &ForgotPasswordViewModel::newPasswordChanged))
        assign(m_passwordError, QString(), &ForgotPasswordViewModel::passwordErrorChanged);
}

void ForgotPasswordViewModel::setConfirmation(const QString& text)
{
    if (assign(m_confirmation, text, &ForgotPasswordViewModel::confirmationChanged))
        assign(m_confirmationError, QString(), &ForgotPasswordViewModel::confirmationErrorChanged);
}

void ForgotPasswordViewModel::sendCode()
{
    if (m_step != Email || busy() || !container())
        return;
    // The trimmed text is checked afresh, since m_identifierValid was judged on the text as typed.
    const QString identifier = m_identifier.trimmed();
    if (!auth::identifierPasses(identifier)) {
        assign(m_identifierError, QStringLiteral("auth.enterIdentifier"), &ForgotPasswordViewModel::identifierErrorChanged);
        emit focusRequested(QStringLiteral("identifier"));
        return;
    }
    assign(m_identifierError, QString(), &ForgotPasswordViewModel::identifierErrorChanged);
    setFlag(m_sending, true, &ForgotPasswordViewModel::sendingChanged);
    QPointer<ForgotPasswordViewModel> self(this);
    QPointer<ProviderContainer> container(this->container());
    // Captures the identifier by value: the field may be edited while the request is out, and the
    // step must name the address the code went to.
    std::function<void(const CallResult&)> then = [self, container, identifier](const CallResult& result) {
        if (self)
            self->setFlag(self->m_sending, false, &ForgotPasswordViewModel::sendingChanged);
        if (!result) {
            if (self)
                self->toastError(auth::failureMessage(result.error()));
            return;
        }
        if (self) {
            // Set before the step changes, so that the code step opens with its address in place.
            self->assign(self->m_sentTo, identifier, &ForgotPasswordViewModel::sentToChanged);
            self->setStep(Verification);
        }
        // Goes through the container rather than self, so it does not depend on the view model
        // still existing.
        toastSuccess(container, auth::text(QStringLiteral("auth.codeSent"), {{QStringLiteral("identifier"), identifier}}));
    };
    auth::whenSettled(container->read(authRepositoryProvider)->sendVerificationCode(identifier), std::move(then));
}

void ForgotPasswordViewModel::verifyCode()
{
    // Tests m_resending alone; no service call starts here, so the step changes within this call.
    if (m_step != Verification || m_resending)
        return;
    if (m_code.isEmpty()) {
        assign(m_codeError, QStringLiteral("auth.enterVerificationCode"), &ForgotPasswordViewModel::codeErrorChanged);
        emit focusRequested(QStringLiteral("code"));
        return;
    }
    // Any code is taken here; the reset call is what proves it.
    setStep(NewPassword);
}

void ForgotPasswordViewModel::resendCode()
{
    if (m_step != Verification || m_countdown.seconds() > 0 || busy() || !container())
        return;
    setFlag(m_resending, true, &ForgotPasswordViewModel::resendingChanged);
    QPointer<ForgotPasswordViewModel> self(this);
    QPointer<ProviderContainer> container(this->container());
    std::function<void(const CallResult&)> then = [self, container](const CallResult& result) {
        if (self)
            self->setFlag(self->m_resending, false, &ForgotPasswordViewModel::resendingChanged);
        if (!result) {
            // Told like the first send: the service's reason helps more than
            // a generic text (a code asked for too often, a busy request).
            if (self)
                self->toastError(auth::failureMessage(result.error()));
            return;
        }
        // Started by hand, as the step is still Verification and setStep would return early.
        if (self)
            self->m_countdown.start(auth::kResendSeconds);
        toastSuccess(container, auth::text(QStringLiteral("auth.codeResent")));
    };
    auth::whenSettled(container->read(authRepositoryProvider)->sendVerificationCode(m_sentTo), std::move(then));
}

void ForgotPasswordViewModel::resetPassword()
{
    if (m_step != NewPassword || busy() || !container())
        return;
    // Copied once, so that the checks below and the request use the same text.
    const QString password = m_newPassword;
    const QString confirmation = m_confirmation;
    const QString passwordError =
        auth::newPasswordError(password, QStringLiteral("auth.enterPassword"), QStringLiteral("auth.passwordTooShort"));
    QString confirmationError;
    // An empty confirmation asks for the password instead of reporting a mismatch. For "brand new
    // 8", typing "brand new 9" gives the mismatch text and typing nothing gives
    // auth.enterPassword.
    if (confirmation.isEmpty())
        confirmationError = QStringLiteral("auth.enterPassword");
    else if (confirmation != password)
        confirmationError = QStringLiteral("auth.passwordsDontMatch");
    // Both errors are set before either return, so two bad fields are marked in one go; an empty
    // string clears an old error. Focus goes to the password first.
    assign(m_passwordError, passwordError, &ForgotPasswordViewModel::passwordErrorChanged);
    assign(m_confirmationError, confirmationError, &ForgotPasswordViewModel::confirmationErrorChanged);
    if (!passwordError.isEmpty()) {
        emit focusRequested(QStringLiteral("password"));
        return;
    }
    if (!confirmationError.isEmpty()) {
        emit focusRequested(QStringLiteral("confirmation"));
        return;
    }
    // The earlier steps fill both, but setCode does not look at the step, so the code can have
    // been emptied since.
    if (m_sentTo.isEmpty() || m_code.isEmpty()) {
        toastError(auth::text(QStringLiteral("auth.pleaseFillAllFields")));
        return;
    }
    setFlag(m_resetting, true, &ForgotPasswordViewModel::resettingChanged);
    QPointer<ForgotPasswordViewModel> self(this);
    QPointer<ProviderContainer> container(this->container());
    std::function<void(const CallResult&)> then = [self, container](const CallResult& result) {
        if (self)
            self->setFlag(self->m_resetting, false, &ForgotPasswordViewModel::resettingChanged);
        // A failure leaves the step and the typed values as they are, so the user can try again.
        if (!result) {
            if (self)
                self->toastError(auth::failureMessage(result.error()));
            return;
        }
        if (self)
            self->setStep(Success);
        toastSuccess(container, auth::text(QStringLiteral("auth.passwordChangedSuccess")));
    };
    auth::whenSettled(container->read(authRepositoryProvider)->resetPassword(m_code, m_sentTo, password), std::move(then));
}

}  // namespace qel

#include "moc_forgot_password_view_model.cpp"
