/*
 * Keeps the shared state of the password-setting forms and runs their two calls, sending a code
 * and submitting. Each call raises its own flag, and working() is true while either one is up. A
 * derived page validates with checkNewPassword() and focusFirstError(), then passes its started
 * call to submitCall(). Results arrive in callbacks that hold the form through a QPointer, and the
 * messages go through the virtual report methods.
 */
#include "feature/auth/password_form_view_model.h"

#include "feature/auth/auth_rules.h"
#include "feature/auth/data/auth_repository.h"

namespace qel {

using CallResult = Result<Unit, ResponseFailure>;

PasswordFormViewModel::PasswordFormViewModel(Rules rules, QObject* parent)
    : AuthFormViewModel(parent), m_rules(std::move(rules)), m_countdown([this] { emit countdownChanged(); })
{
}

void PasswordFormViewModel::setIdentifier(const QString& text)
{
    if (text == m_identifier)
        return;
    // Text and validity are both stored before the signal, because the identifierValid property
    // shares identifierChanged and would otherwise be read with its old value. The early return
    // keeps a repeated identical text from forgetting the sent code.
    m_identifier = text;
    m_identifierValid = auth::identifierPasses(text);
    emit identifierChanged();
    setIdentifierError(QString());
    setCodeSent(false);
    if (m_rules.editEndsCountdown)
        m_countdown.stop();
}

void PasswordFormViewModel::setCode(const QString& text)
{
    // Trimming comes before the comparison: with "1234" stored, "1234 " is no change and leaves
    // the error line as it is.
    if (assign(m_code, text.trimmed(), &PasswordFormViewModel::codeChanged))
        setCodeError(QString());
}

void PasswordFormViewModel::setPassword(const QString& text)
{
    if (assign(m_password, text, &PasswordFormViewModel::passwordChanged))
        assign(m_passwordError, QString(), &PasswordFormViewModel::passwordErrorChanged);
}

void PasswordFormViewModel::setConfirmation(const QString& text)
{
    if (assign(m_confirmation, text, &PasswordFormViewModel::confirmationChanged))
        assign(m_confirmationError, QString(), &PasswordFormViewModel::confirmationErrorChanged);
}

void PasswordFormViewModel::setSendingCode(bool on)
{
    if (assign(m_sendingCode, on, &PasswordFormViewModel::workingChanged))
        updateBusy();
}

void PasswordFormViewModel::setSubmitting(bool on)
{
    if (assign(m_submitting, on, &PasswordFormViewModel::workingChanged))
        updateBusy();
}

void PasswordFormViewModel::setCodeSent(bool on) { assign(m_codeSent, on, &PasswordFormViewModel::codeSentChanged); }

void PasswordFormViewModel::setIdentifierError(const QString& key)
{
    assign(m_identifierError, key, &PasswordFormViewModel::identifierErrorChanged);
}

void PasswordFormViewModel::setCodeError(const QString& key)
{
    assign(m_codeError, key, &PasswordFormViewModel::codeErrorChanged);
}

void PasswordFormViewModel::clearCode()
{
    assign(m_code, QString(), &PasswordFormViewModel::codeChanged);
    setCodeError(QString());
}

void PasswordFormViewModel::checkNewPassword(const QString& emptyKey)
{
    // The two checks are independent and the comparison is case-sensitive: "short" confirmed as
    // "Short" sets both lines. Two empty entries match, so then only the password line can carry
    // an error.
    assign(m_passwordError, auth::newPasswordError(m_password, emptyKey, m_rules.tooShortKey),
           &PasswordFormViewModel::passwordErrorChanged);
    assign(m_confirmationError, m_confirmation != m_password ? m_rules.mismatchKey : QString(),
           &PasswordFormViewModel::confirmationErrorChanged);
}

bool PasswordFormViewModel::focusFirstError(std::initializer_list<Field> fields)
{
    // The order of the list is the priority of the focus. Each entry points at the error member
    // itself, so the errors must be set before this call.
    for (const auto& [error, field] : fields) {
        if (!error->isEmpty()) {
            emit focusRequested(QString::fromLatin1(field));
            return true;
        }
    }
    return false;
}

void PasswordFormViewModel::sendCode()
{
    if (busy() || m_countdown.seconds() > 0 || !container())
        return;
    const QString identifier = m_identifier.trimmed();
    // The identifier is trimmed before either rule is applied, so blanks alone fail the looser
    // rule too.
    const bool acceptable = m_rules.sendNeedsValidIdentifier ? auth::identifierPasses(identifier) : !identifier.isEmpty();
    if (!acceptable) {
        setIdentifierError(QStringLiteral("auth.enterIdentifier"));
        emit focusRequested(QStringLiteral("identifier"));
        return;
    }
    // A message left by an earlier attempt, such as a request to send the code first, is removed
    // once the identifier is accepted.
    setIdentifierError(QString());
    setSendingCode(true);
    QPointer<PasswordFormViewModel> self(this);
    std::function<void(const CallResult&)> then = [self, identifier](const CallResult& result) {
        if (!self)
            return;
        // The flag drops before the result is looked at, so a failed send does not leave the form
        // working. The countdown starts only on success, which lets a failed send be repeated at
        // once.
        self->setSendingCode(false);
        if (!result) {
            self->reportFailure(result.error());
            return;
        }
        self->setCodeSent(true);
        self->m_countdown.start(auth::kResendSeconds);
        self->reportCodeSent(identifier);
    };
    auth::whenSettled(container()->read(authRepositoryProvider)->sendVerificationCode(identifier), std::move(then));
}

void PasswordFormViewModel::submitCall(Deferred<Unit, ResponseFailure> call, std::function<void()> succeeded)
{
    // There is no busy check here: the caller makes it before creating the call it passes in.
    setSubmitting(true);
    QPointer<PasswordFormViewModel> self(this);
    // The submitting flag is lowered before `succeeded` runs, so a page that leaves on success is
    // no longer working by then. `succeeded` must not rely on the form, since it is called without
    // a look at `self`.
    std::function<void(const CallResult&)> then = [self, succeeded = std::move(succeeded)](const CallResult& result) {
        if (self)
            self->setSubmitting(false);
        if (result)
            succeeded();
        else if (self)
            self->reportFailure(result.error());
    };
    auth::whenSettled(std::move(call), std::move(then));
}

void PasswordFormViewModel::reportCodeSent(const QString& identifier)
{
    toastSuccess(container(), auth::text(QStringLiteral("auth.codeSent"), {{QStringLiteral("identifier"), identifier}}));
}

void PasswordFormViewModel::reportFailure(const ResponseFailure& failure) { toastError(auth::failureMessage(failure)); }

}  // namespace qel

#include "moc_password_form_view_model.cpp"
