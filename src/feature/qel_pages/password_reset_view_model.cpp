#include "feature/qel_pages/password_reset_view_model.h"

#include "core/localization/locale_settings.h"
#include "gen/translations.h"
#include "feature/auth/auth_rules.h"
#include "feature/auth/data/auth_repository.h"

namespace qel {

using CallResult = Result<Unit, ResponseFailure>;

namespace {

// What the floating card says of a failure: its message, or its kind.
QString presented(const ResponseFailure& failure)
{
    const PresentablePair pair = failure.present(LocaleSettings::instance().currentTranslations());
    return pair.message && !pair.message->isEmpty() ? *pair.message : pair.type;
}

}  // namespace

PasswordResetViewModel::PasswordResetViewModel(QObject* parent)
    : AuthFormViewModel(parent), m_countdown([this] { emit countdownChanged(); })
{
}

void PasswordResetViewModel::setFlag(bool& flag, bool on, void (PasswordResetViewModel::*signal)())
{
    if (assign(flag, on, signal))
        updateBusy();
}

void PasswordResetViewModel::setIdentifier(const QString& text)
{
    if (text == m_identifier)
        return;
    m_identifier = text;
    m_identifierValid = auth::identifierPasses(text);
    emit identifierChanged();
    assign(m_identifierError, QString(), &PasswordResetViewModel::identifierErrorChanged);
    assign(m_sent, false, &PasswordResetViewModel::sentChanged);
    m_countdown.stop();
}

void PasswordResetViewModel::setCode(const QString& text)
{
    if (assign(m_code, text, &PasswordResetViewModel::codeChanged))
        assign(m_codeError, QString(), &PasswordResetViewModel::codeErrorChanged);
}

void PasswordResetViewModel::setNewPassword(const QString& text)
{
    if (assign(m_newPassword, text, &PasswordResetViewModel::newPasswordChanged))
        assign(m_passwordError, QString(), &PasswordResetViewModel::passwordErrorChanged);
}

void PasswordResetViewModel::setConfirmation(const QString& text)
{
    if (assign(m_confirmation, text, &PasswordResetViewModel::confirmationChanged))
        assign(m_confirmationError, QString(), &PasswordResetViewModel::confirmationErrorChanged);
}

void PasswordResetViewModel::sendCode()
{
    const QString identifier = m_identifier.trimmed();
    if (m_sending || m_countdown.seconds() > 0 || !container())
        return;
    if (identifier.isEmpty()) {
        assign(m_identifierError, QStringLiteral("auth.enterIdentifier"), &PasswordResetViewModel::identifierErrorChanged);
        emit focusRequested(QStringLiteral("identifier"));
        return;
    }
    assign(m_identifierError, QString(), &PasswordResetViewModel::identifierErrorChanged);
    setFlag(m_sending, true, &PasswordResetViewModel::sendingChanged);
    QPointer<PasswordResetViewModel> self(this);
    std::function<void(const CallResult&)> then = [self, identifier](const CallResult& result) {
        if (!self)
            return;
        self->setFlag(self->m_sending, false, &PasswordResetViewModel::sendingChanged);
        if (!result) {
            self->toastFloating(presented(result.error()));
            return;
        }
        self->assign(self->m_sent, true, &PasswordResetViewModel::sentChanged);
        self->m_countdown.start(auth::kResendSeconds);
        self->toastFloating(auth::text(QStringLiteral("auth.codeSent"), {{QStringLiteral("identifier"), identifier}}));
    };
    auth::whenSettled(container()->read(authRepositoryProvider)->sendVerificationCode(identifier), std::move(then));
}

void PasswordResetViewModel::reset()
{
    if (m_resetting || !container())
        return;
    const QString identifier = m_identifier.trimmed();
    const QString code = m_code.trimmed();
    const QString password = m_newPassword;
    assign(m_identifierError, identifier.isEmpty() ? QStringLiteral("auth.enterIdentifier") : QString(),
           &PasswordResetViewModel::identifierErrorChanged);
    assign(m_codeError, code.isEmpty() ? QStringLiteral("auth.enterVerificationCode") : QString(),
           &PasswordResetViewModel::codeErrorChanged);
    assign(m_passwordError,
           auth::newPasswordError(password, QStringLiteral("auth.enterPassword"), QStringLiteral("toast.passwordTooShort")),
           &PasswordResetViewModel::passwordErrorChanged);
    assign(m_confirmationError, m_confirmation != password ? QStringLiteral("toast.passwordsDontMatch") : QString(),
           &PasswordResetViewModel::confirmationErrorChanged);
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
    setFlag(m_resetting, true, &PasswordResetViewModel::resettingChanged);
    QPointer<PasswordResetViewModel> self(this);
    std::function<void(const CallResult&)> then = [self](const CallResult& result) {
        if (!self)
            return;
        self->setFlag(self->m_resetting, false, &PasswordResetViewModel::resettingChanged);
        if (!result) {
            self->toastFloating(presented(result.error()));
            return;
        }
        self->toastFloating(auth::text(QStringLiteral("auth.passwordChangedSuccess")));
        emit self->finished();
    };
    auth::whenSettled(container()->read(authRepositoryProvider)->resetPassword(code, identifier, password),
                      std::move(then));
}

}  // namespace qel

#include "moc_password_reset_view_model.cpp"
