#pragma once
// Binding a guest account to an e-mail address or phone number with a
// password: a code is sent to the contact (which then stays locked), the
// code, a password of at least 8 characters and its confirmation are
// entered, and the service binds them to the same account, so the stored
// user id and token stay. Once the bind call succeeded the page reports
// success and leaves, even when reloading the account fails: the session
// reloads it instead (an error here would invite a second bind that the
// service must refuse).

#include "feature/auth/auth_form_view_model.h"
#include "feature/auth/code_countdown.h"

namespace qel {

class BindAuthViewModel : public AuthFormViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString identifier READ identifier WRITE setIdentifier NOTIFY identifierChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY confirmationChanged)
    Q_PROPERTY(bool identifierValid READ identifierValid NOTIFY identifierChanged)
    Q_PROPERTY(bool codeSent READ codeSent NOTIFY codeSentChanged)
    Q_PROPERTY(int countdown READ countdown NOTIFY countdownChanged)
    // The send-code button's ring and the bind button's loading label.
    Q_PROPERTY(bool sendingCode READ sendingCode NOTIFY stateChanged)
    Q_PROPERTY(bool binding READ binding NOTIFY stateChanged)
    Q_PROPERTY(QString identifierError READ identifierError NOTIFY identifierErrorChanged)
    Q_PROPERTY(QString codeError READ codeError NOTIFY codeErrorChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY passwordErrorChanged)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY confirmationErrorChanged)
    // The binding status card: shown with an account; "" for a contact not bound.
    Q_PROPERTY(bool hasAccount READ hasAccount NOTIFY accountChanged)
    Q_PROPERTY(QString phone READ phone NOTIFY accountChanged)
    Q_PROPERTY(QString email READ email NOTIFY accountChanged)
public:
    explicit BindAuthViewModel(QObject* parent = nullptr);

    QString identifier() const { return m_identifier; }
    QString code() const { return m_code; }
    QString password() const { return m_password; }
    QString confirmation() const { return m_confirmation; }
    bool identifierValid() const { return m_identifierValid; }
    bool codeSent() const { return m_codeSent; }
    int countdown() const { return m_countdown.seconds(); }
    bool sendingCode() const { return m_working && !m_codeSent; }
    bool binding() const { return m_working && m_codeSent; }
    QString identifierError() const { return m_identifierError; }
    QString codeError() const { return m_codeError; }
    QString passwordError() const { return m_passwordError; }
    QString confirmationError() const { return m_confirmationError; }
    bool hasAccount() const { return m_hasAccount; }
    QString phone() const { return m_phone; }
    QString email() const { return m_email; }

    // Editing the identifier also forgets that a code was sent.
    void setIdentifier(const QString& text);
    void setCode(const QString& text);
    void setPassword(const QString& text);
    void setConfirmation(const QString& text);

    Q_INVOKABLE void sendCode();
    Q_INVOKABLE void submit();

signals:
    void identifierChanged();
    void codeChanged();
    void passwordChanged();
    void confirmationChanged();
    void codeSentChanged();
    void countdownChanged();
    void stateChanged();
    void identifierErrorChanged();
    void codeErrorChanged();
    void passwordErrorChanged();
    void confirmationErrorChanged();
    void accountChanged();
    // The binding is done: the page goes back (to the profile when there is
    // no page to go back to).
    void finished();

protected:
    void bind(ProviderContainer& container) override;
    bool working() const override { return m_working; }

private:
    void setWorking(bool on);
    void setCodeSent(bool on);
    void bindSucceeded();

    QString m_identifier;
    QString m_code;
    QString m_password;
    QString m_confirmation;
    bool m_identifierValid = false;
    bool m_codeSent = false;
    bool m_working = false;
    CodeCountdown m_countdown;
    QString m_identifierError;
    QString m_codeError;
    QString m_passwordError;
    QString m_confirmationError;
    bool m_hasAccount = false;
    QString m_phone;
    QString m_email;
};

}  // namespace qel
