/*
 * Checks the reset form, sends the new password with the code and reports each outcome in a
 * floating toast. The fields, their errors and the busy state come from the password form base,
 * which calls the two report overrides here. reset() validates, then hands the repository call to
 * submitCall with a closure that shows the success text and emits finished().
 */
#include "feature/qel_pages/password_reset_view_model.h"

#include "core/localization/locale_settings.h"
#include "gen/translations.h"
#include "feature/auth/auth_rules.h"
#include "feature/auth/data/auth_repository.h"

namespace qel {

namespace {

// What the floating card says of a failure: its message, or its kind.
QString presented(const ResponseFailure& failure)
{
    // A missing message and an empty one are treated alike: both fall back to the kind.
    const PresentablePair pair = failure.present(LocaleSettings::instance().currentTranslations());
    return pair.message && !pair.message->isEmpty() ? *pair.message : pair.type;
}

}  // namespace

PasswordResetViewModel::PasswordResetViewModel(QObject* parent)
    : PasswordFormViewModel({.tooShortKey = QStringLiteral("toast.passwordTooShort"),
                             .mismatchKey = QStringLiteral("toast.passwordsDontMatch"),
                             .editEndsCountdown = true},
                            parent)
{
}

void PasswordResetViewModel::reportCodeSent(const QString& identifier)
{
    toastFloating(auth::text(QStringLiteral("auth.codeSent"), {{QStringLiteral("identifier"), identifier}}));
}

void PasswordResetViewModel::reportFailure(const ResponseFailure& failure) { toastFloating(presented(failure)); }

void PasswordResetViewModel::reset()
{
    if (busy() || !container())
        return;
    // Trimmed once, so an identifier of blanks counts as empty and " 555 " is sent as "555". The
    // code and the password go as typed.
    const QString identifier = this->identifier().trimmed();
    // All checks run before the return below, so several wrong fields show their errors together.
    // An empty string clears the error of an earlier attempt.
    setIdentifierError(identifier.isEmpty() ? QStringLiteral("auth.enterIdentifier") : QString());
    setCodeError(code().isEmpty() ? QStringLiteral("auth.enterVerificationCode") : QString());
    checkNewPassword();
    if (focusFirstError({identifierField(), codeField(), passwordField(), confirmationField()}))
        return;
    // The answer may come after the page is gone; the guarded pointer is then null and the closure
    // does nothing.
    QPointer<PasswordResetViewModel> self(this);
    submitCall(container()->read(authRepositoryProvider)->resetPassword(code(), identifier, password()), [self] {
        if (!self)
            return;
        self->toastFloating(auth::text(QStringLiteral("auth.passwordChangedSuccess")));
        emit self->finished();
    });
}

}  // namespace qel

#include "moc_password_reset_view_model.cpp"
