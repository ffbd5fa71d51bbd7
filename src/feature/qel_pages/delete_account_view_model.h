#pragma once
// Deleting the account at the service, guarded by the typed word "DELETE"
// (the same in every language; blanks around it are allowed, case is not).
// A deletion that succeeds signs this client out even when the page was
// closed meanwhile; one that fails leaves the user signed in on the page.

#include "core/ui/view_model.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>

namespace qel {

class LinkContext;

class DeleteAccountViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY confirmationChanged)
    // The key of the field's error text, "" for none; an edit clears it.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    // The deletion runs: the button shows "Loading..." and takes no press.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    using ViewModel::ViewModel;

    // The word the user types to confirm.
    static constexpr const char* kWord = "DELETE";
    static bool confirms(const QString& typed);

    QString confirmation() const { return m_confirmation; }
    QString error() const { return m_error; }
    bool busy() const { return m_busy; }
    void setConfirmation(const QString& text);

    Q_INVOKABLE void submit();
    // Opens the account cancellation agreement over `view` (the page), or
    // says the link is not available.
    Q_INVOKABLE void openAgreement(QQuickItem* view);

signals:
    void confirmationChanged();
    void errorChanged();
    void busyChanged();
    // The typed word was refused: the field takes the focus.
    void focusRequested();
    // The account is deleted and this client signed out, while the page is
    // still shown: it leaves for the sign-in screen.
    void deleted();

protected:
    void bind(ProviderContainer&) override {}

private:
    QString m_confirmation;
    QString m_error;
    bool m_busy = false;
    QPointer<LinkContext> m_links;
};

}  // namespace qel
