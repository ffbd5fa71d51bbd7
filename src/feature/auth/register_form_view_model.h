#pragma once
// The registration form: a verification code is sent to the e-mail address
// or phone number (which then stays locked until "Change"), the code is
// entered, a password of at least 8 characters is chosen and confirmed and
// the terms are accepted. A success only reports "Account created"; the user
// signs in with the login form.

#include "feature/auth/auth_form_view_model.h"
#include "feature/auth/code_countdown.h"

namespace qel {

class RegisterFormViewModel : public AuthFormViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString identifier READ identifier WRITE setIdentifier NOTIFY identifierChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY confirmationChanged)
    Q_PROPERTY(bool agreed READ agreed WRITE setAgreed NOTIFY agreedChanged)
    Q_PROPERTY(bool identifierValid READ identifierValid NOTIFY identifierChanged)
    Q_PROPERTY(bool codeSent READ codeSent NOTIFY codeSentChanged)
    Q_PROPERTY(int countdown READ countdown NOTIFY countdownChanged)
    Q_PROPERTY(bool working READ isWorking NOTIFY workingChanged)
    // The send-code button's ring and the sign-up button's loading label.
    Q_PROPERTY(bool sendingCode READ sendingCode NOTIFY workingChanged)
    Q_PROPERTY(bool signingUp READ signingUp NOTIFY workingChanged)
    Q_PROPERTY(QString identifierError READ identifierError NOTIFY identifierErrorChanged)
    Q_PROPERTY(QString codeError READ codeError NOTIFY codeErrorChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY passwordErrorChanged)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY confirmationErrorChanged)
    Q_PROPERTY(QString agreementError READ agreementError NOTIFY agreementErrorChanged)
public:
    explicit RegisterFormViewModel(QObject* parent = nullptr);

    QString identifier() const { return m_identifier; }
    QString code() const { return m_code; }
    QString password() const { return m_password; }
    QString confirmation() const { return m_confirmation; }
    bool agreed() const { return m_agreed; }
    bool identifierValid() const { return m_identifierValid; }
    bool codeSent() const { return m_codeSent; }
    int countdown() const { return m_countdown.seconds(); }
    bool isWorking() const { return m_working; }
    bool sendingCode() const { return m_working && !m_codeSent; }
    bool signingUp() const { return m_working && m_codeSent; }
    QString identifierError() const { return m_identifierError; }
    QString codeError() const { return m_codeError; }
    QString passwordError() const { return m_passwordError; }
    QString confirmationError() const { return m_confirmationError; }
    QString agreementError() const { return m_agreementError; }

    void setIdentifier(const QString& text);
    // The code entry reports its text trimmed; a code is kept trimmed either way.
    void setCode(const QString& text);
    void setPassword(const QString& text);
    void setConfirmation(const QString& text);
    // The checkbox and the "I agree to the " text; both clear the agreement error.
    void setAgreed(bool on);
    Q_INVOKABLE void toggleAgreement() { setAgreed(!m_agreed); }

    Q_INVOKABLE void sendCode();
    // "Change": unlocks the identifier and empties the code; a running
    // countdown goes on.
    Q_INVOKABLE void changeIdentifier();
    Q_INVOKABLE void submit();

signals:
    void identifierChanged();
    void codeChanged();
    void passwordChanged();
    void confirmationChanged();
    void agreedChanged();
    void codeSentChanged();
    void countdownChanged();
    void workingChanged();
    void identifierErrorChanged();
    void codeErrorChanged();
    void passwordErrorChanged();
    void confirmationErrorChanged();
    void agreementErrorChanged();

protected:
    bool working() const override { return m_working; }

private:
    void setWorking(bool on);
    void setCodeSent(bool on);

    QString m_identifier;
    QString m_code;
    QString m_password;
    QString m_confirmation;
    bool m_agreed = false;
    bool m_identifierValid = false;
    bool m_codeSent = false;
    bool m_working = false;
    CodeCountdown m_countdown;
    QString m_identifierError;
    QString m_codeError;
    QString m_passwordError;
    QString m_confirmationError;
    QString m_agreementError;
};

}  // namespace qel
