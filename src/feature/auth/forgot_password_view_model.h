/*
 * Offers the recovery form to QML as four writable texts, read-only state and four actions. QML
 * writes the texts through the setters and calls the actions, which change the step, the errors
 * and the busy flags; the notify signals then refresh the bindings. The actions belong in the
 * order sendCode, verifyCode, resetPassword, with resendCode possible between the first two. Error
 * properties hold text keys, and an empty one means no error.
 */
#pragma once
// Password recovery of the sign-in screen, in four steps that only move
// forwards: the account (a code is sent to it), the code (taken as typed;
// only the reset proves it), the new password, and the result. A reset
// does not sign in: the last step leads back to the login form.

#include "feature/auth/auth_form_view_model.h"
#include "feature/auth/code_countdown.h"

namespace qel {

class ForgotPasswordViewModel : public AuthFormViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(QString stepName READ stepName NOTIFY stepChanged)
    // Step "email".
    Q_PROPERTY(QString identifier READ identifier WRITE setIdentifier NOTIFY identifierChanged)
    Q_PROPERTY(bool identifierValid READ identifierValid NOTIFY identifierChanged)
    Q_PROPERTY(QString identifierError READ identifierError NOTIFY identifierErrorChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    // Step "verification": the identifier the code went to.
    Q_PROPERTY(QString sentTo READ sentTo NOTIFY sentToChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString codeError READ codeError NOTIFY codeErrorChanged)
    Q_PROPERTY(bool resending READ resending NOTIFY resendingChanged)
    Q_PROPERTY(int countdown READ countdown NOTIFY countdownChanged)
    // Step "newPassword".
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY newPasswordChanged)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY confirmationChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY passwordErrorChanged)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY confirmationErrorChanged)
    Q_PROPERTY(bool resetting READ resetting NOTIFY resettingChanged)
public:
    // The numbers are visible outside: step() returns them as int, and the gallery scenes wait for
    // 1 and 3. A new value also needs a name in stepName.
    enum Step { Email = 0, Verification = 1, NewPassword = 2, Success = 3 };
    Q_ENUM(Step)

    explicit ForgotPasswordViewModel(QObject* parent = nullptr);

    int step() const { return m_step; }
    // "email", "verification", "newPassword", "success".
    QString stepName() const;
    QString identifier() const { return m_identifier; }
    bool identifierValid() const { return m_identifierValid; }
    QString identifierError() const { return m_identifierError; }
    bool sending() const { return m_sending; }
    QString sentTo() const { return m_sentTo; }
    QString code() const { return m_code; }
    QString codeError() const { return m_codeError; }
    bool resending() const { return m_resending; }
    // Read straight from the countdown, with no copy to keep in step; the callback given to it in
    // the constructor emits countdownChanged.
    int countdown() const { return m_countdown.seconds(); }
    QString newPassword() const { return m_newPassword; }
    QString confirmation() const { return m_confirmation; }
    QString passwordError() const { return m_passwordError; }
    QString confirmationError() const { return m_confirmationError; }
    bool resetting() const { return m_resetting; }

    // A setter clears the error of its own field when the text changes. None of them looks at the
    // step.
    void setIdentifier(const QString& text);
    void setCode(const QString& text);
    void setNewPassword(const QString& text);
    void setConfirmation(const QString& text);

    // Called in the wrong step, the actions return without a signal or an error.
    Q_INVOKABLE void sendCode();
    Q_INVOKABLE void verifyCode();
    // Only once the countdown has ended.
    Q_INVOKABLE void resendCode();
    Q_INVOKABLE void resetPassword();

signals:
    // Serves both step and stepName, which are derived from the same member.
    void stepChanged();
    void identifierChanged();
    void identifierErrorChanged();
    void sendingChanged();
    void sentToChanged();
    void codeChanged();
    void codeErrorChanged();
    void resendingChanged();
    void countdownChanged();
    void newPasswordChanged();
    void confirmationChanged();
    void passwordErrorChanged();
    void confirmationErrorChanged();
    void resettingChanged();

protected:
    // A flag for a further request has to be added here and changed through setFlag, or the busy
    // state would not follow it.
    bool working() const override { return m_sending || m_resending || m_resetting; }

private:
    // Private, so QML can move on only through the actions and their checks.
    void setStep(Step step);
    void setFlag(bool& flag, bool on, void (ForgotPasswordViewModel::*signal)());

    Step m_step = Email;
    QString m_identifier;
    // Derived from m_identifier in setIdentifier and not set anywhere else.
    bool m_identifierValid = false;
    QString m_identifierError;
    bool m_sending = false;
    // Set when a send succeeds. Resending and resetting use this and not m_identifier, which can
    // still be edited afterwards.
    QString m_sentTo;
    QString m_code;
    QString m_codeError;
    bool m_resending = false;
    CodeCountdown m_countdown;
    QString m_newPassword;
    QString m_confirmation;
    QString m_passwordError;
    QString m_confirmationError;
    bool m_resetting = false;
};

}  // namespace qel
