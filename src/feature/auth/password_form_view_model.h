#pragma once
// The form every page that sets a password shares: the new password and its
// confirmation and, where the page proves the account with a verification
// code, the e-mail address or phone number, the code and the resend
// countdown. Registration, binding, the in-client reset and the change with
// the current password build on it; each adds its own fields and its
// submission, and says where its messages go.
//
// Typing in a field clears its error. An edited identifier forgets that a
// code was sent. A code is kept trimmed (the code entry reports it so).

#include "feature/auth/auth_form_view_model.h"
#include "feature/auth/code_countdown.h"

#include <initializer_list>
#include <utility>

namespace qel {

class PasswordFormViewModel : public AuthFormViewModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString identifier READ identifier WRITE setIdentifier NOTIFY identifierChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY confirmationChanged)
    Q_PROPERTY(bool identifierValid READ identifierValid NOTIFY identifierChanged)
    Q_PROPERTY(bool codeSent READ codeSent NOTIFY codeSentChanged)
    Q_PROPERTY(int countdown READ countdown NOTIFY countdownChanged)
    // The send-code button's ring and the submit button's loading label.
    Q_PROPERTY(bool sendingCode READ sendingCode NOTIFY workingChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY workingChanged)
    Q_PROPERTY(QString identifierError READ identifierError NOTIFY identifierErrorChanged)
    Q_PROPERTY(QString codeError READ codeError NOTIFY codeErrorChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY passwordErrorChanged)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY confirmationErrorChanged)
public:
    // Where the pages differ in the shared part.
    struct Rules {
        QString tooShortKey;  // a new password under 8 characters
        QString mismatchKey;  // a confirmation that differs
        // An edited identifier also ends the countdown, so a corrected
        // address gets its code at once.
        bool editEndsCountdown = false;
        // A code goes out only to an identifier that passes the e-mail or
        // phone rule; otherwise any identifier that is not blank.
        bool sendNeedsValidIdentifier = false;
    };

    explicit PasswordFormViewModel(Rules rules, QObject* parent = nullptr);

    QString identifier() const { return m_identifier; }
    QString code() const { return m_code; }
    QString password() const { return m_password; }
    QString confirmation() const { return m_confirmation; }
    bool identifierValid() const { return m_identifierValid; }
    bool codeSent() const { return m_codeSent; }
    int countdown() const { return m_countdown.seconds(); }
    bool sendingCode() const { return m_sendingCode; }
    bool submitting() const { return m_submitting; }
    QString identifierError() const { return m_identifierError; }
    QString codeError() const { return m_codeError; }
    QString passwordError() const { return m_passwordError; }
    QString confirmationError() const { return m_confirmationError; }

    void setIdentifier(const QString& text);
    void setCode(const QString& text);
    void setPassword(const QString& text);
    void setConfirmation(const QString& text);

    // Sends a code to the trimmed identifier unless the form is busy or the
    // countdown runs; then the countdown starts at 60.
    Q_INVOKABLE void sendCode();

signals:
    void identifierChanged();
    void codeChanged();
    void passwordChanged();
    void confirmationChanged();
    void codeSentChanged();
    void countdownChanged();
    void workingChanged();
    void identifierErrorChanged();
    void codeErrorChanged();
    void passwordErrorChanged();
    void confirmationErrorChanged();

protected:
    using Field = std::pair<const QString*, const char*>;

    bool working() const override { return m_sendingCode || m_submitting; }
    void setSubmitting(bool on);
    void setCodeSent(bool on);
    void setIdentifierError(const QString& key);
    void setCodeError(const QString& key);
    // Empties the code and its error.
    void clearCode();
    // Sets the lines of the new password (blank: `emptyKey`) and of its
    // confirmation from what was typed.
    void checkNewPassword(const QString& emptyKey = QStringLiteral("auth.enterPassword"));
    // Moves the focus to the first of these fields whose error is set;
    // true when one was.
    bool focusFirstError(std::initializer_list<Field> fields);
    Field identifierField() const { return {&m_identifierError, "identifier"}; }
    Field codeField() const { return {&m_codeError, "code"}; }
    Field passwordField() const { return {&m_passwordError, "password"}; }
    Field confirmationField() const { return {&m_confirmationError, "confirmation"}; }

    // Runs the page's submission with the submit button loading. On success
    // `succeeded` runs even when the form has gone meanwhile (it checks for
    // itself); a failure is reported only while the form is there.
    void submitCall(Deferred<Unit, ResponseFailure> call, std::function<void()> succeeded);

    // Where the page's messages go: a success toast "Code sent to …" and an
    // error toast with the service's message, unless the page says otherwise.
    virtual void reportCodeSent(const QString& identifier);
    virtual void reportFailure(const ResponseFailure& failure);

private:
    void setSendingCode(bool on);

    Rules m_rules;
    QString m_identifier;
    QString m_code;
    QString m_password;
    QString m_confirmation;
    bool m_identifierValid = false;
    bool m_codeSent = false;
    bool m_sendingCode = false;
    bool m_submitting = false;
    CodeCountdown m_countdown;
    QString m_identifierError;
    QString m_codeError;
    QString m_passwordError;
    QString m_confirmationError;
};

}  // namespace qel
