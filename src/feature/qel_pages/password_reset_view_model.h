#pragma once
// Setting a new password with a verification code from inside the client:
// the code is sent to the e-mail address or phone number typed in, then the
// code, the new password and its confirmation are entered. A code received
// earlier may be used without sending a new one. Messages appear in the
// floating card at the bottom of the page.

#include "feature/auth/auth_form_view_model.h"
#include "feature/auth/code_countdown.h"

namespace qel {

class PasswordResetViewModel : public AuthFormViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString identifier READ identifier WRITE setIdentifier NOTIFY identifierChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY newPasswordChanged)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY confirmationChanged)
    Q_PROPERTY(bool identifierValid READ identifierValid NOTIFY identifierChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    Q_PROPERTY(bool sent READ sent NOTIFY sentChanged)
    Q_PROPERTY(int countdown READ countdown NOTIFY countdownChanged)
    Q_PROPERTY(bool resetting READ resetting NOTIFY resettingChanged)
    Q_PROPERTY(QString identifierError READ identifierError NOTIFY identifierErrorChanged)
    Q_PROPERTY(QString codeError READ codeError NOTIFY codeErrorChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY passwordErrorChanged)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY confirmationErrorChanged)
public:
    explicit PasswordResetViewModel(QObject* parent = nullptr);

    QString identifier() const { return m_identifier; }
    QString code() const { return m_code; }
    QString newPassword() const { return m_newPassword; }
    QString confirmation() const { return m_confirmation; }
    bool identifierValid() const { return m_identifierValid; }
    bool sending() const { return m_sending; }
    bool sent() const { return m_sent; }
    int countdown() const { return m_countdown.seconds(); }
    bool resetting() const { return m_resetting; }
    QString identifierError() const { return m_identifierError; }
    QString codeError() const { return m_codeError; }
    QString passwordError() const { return m_passwordError; }
    QString confirmationError() const { return m_confirmationError; }

    // Editing the identifier also forgets the sent code and its countdown.
    void setIdentifier(const QString& text);
    void setCode(const QString& text);
    void setNewPassword(const QString& text);
    void setConfirmation(const QString& text);

    Q_INVOKABLE void sendCode();
    Q_INVOKABLE void reset();

signals:
    void identifierChanged();
    void codeChanged();
    void newPasswordChanged();
    void confirmationChanged();
    void sendingChanged();
    void sentChanged();
    void countdownChanged();
    void resettingChanged();
    void identifierErrorChanged();
    void codeErrorChanged();
    void passwordErrorChanged();
    void confirmationErrorChanged();
    // The password is set: the page closes.
    void finished();

protected:
    bool working() const override { return m_sending || m_resetting; }

private:
    void setFlag(bool& flag, bool on, void (PasswordResetViewModel::*signal)());

    QString m_identifier;
    QString m_code;
    QString m_newPassword;
    QString m_confirmation;
    bool m_identifierValid = false;
    bool m_sending = false;
    bool m_sent = false;
    CodeCountdown m_countdown;
    bool m_resetting = false;
    QString m_identifierError;
    QString m_codeError;
    QString m_passwordError;
    QString m_confirmationError;
};

}  // namespace qel
