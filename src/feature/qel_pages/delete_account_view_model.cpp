/*
 * Deletes the account after the user has typed a confirmation word, then signs out. submit()
 * checks the word, ends the connection, asks the repository for the deletion and handles its
 * result in one callback. A failure leaves the account signed in; a success shows a toast and
 * starts the sign-out, which clears the local account and reports deleted() if the page is still
 * open. Page and container are guarded separately, since the page may close while the work goes
 * on.
 */
#include "feature/qel_pages/delete_account_view_model.h"

#include "core/ui/page_link_context.h"

#include "core/account/current_user_info.h"
#include "core/account/login_state.h"
#include "core/links/app_links.h"
#include "core/localization/locale_preferences.h"
#include "core/ui/toast_sinks.h"
#include "core/ui/toast.h"
#include "feature/auth/auth_form_view_model.h"
#include "feature/app/app_notifier.h"
#include "feature/auth/data/auth_repository.h"
#include "foundation/logger/logger.h"
#include "gen/translations.h"

namespace qel {

namespace {

// The same three steps as every sign-out. The container, not the page,
// carries it: a deletion that succeeded signs out also after the page went.
QCoro::Task<void> signOut(QPointer<ProviderContainer> c, QPointer<DeleteAccountViewModel> page,
                          std::function<void()> done)
{
    if (!c)
        co_return;
    try {
        co_await logout(*c);
    } catch (...) {
        // The account is already deleted at this point, so an error in logout() is logged and the
        // local steps below still run.
        Logger::named(QStringLiteral("DeleteAccountPage"))
            .warning(QStringLiteral("sign-out did not complete: ") + currentErrorInfo().error);
    }
    if (!c)
        co_return;
    c->read(currentUserInfoProvider)->clear();
    c->read(appNotifierProvider)->logOut();
    // The callback uses the page without a test of its own, so it must not run once the page is
    // gone.
    if (page)
        done();
}

}  // namespace

void DeleteAccountViewModel::openAgreement(QQuickItem* view)
{
    ProviderContainer* c = container();
    if (!c || !view)
        return;
    // Created at the first tap and reused afterwards. This view model is its parent and deletes
    // it.
    if (!m_links)
        m_links = new PageLinkContext(*c, view, this);
    const AgreementLink link(QStringLiteral("account-cancellation-agreement"),
                             c->read(translationsProvider)->translations().services().agreements().accountCancellation());
    link.tap(m_links, QPointer<ProviderContainer>(c));
}

// Spaces around the word are ignored, but upper and lower case must match exactly.
bool DeleteAccountViewModel::confirms(const QString& typed) { return typed.trimmed() == QLatin1String(kWord); }

void DeleteAccountViewModel::setConfirmation(const QString& text)
{
    // Editing the word removes the error of the last attempt; setting the same text again does
    // not.
    if (assign(m_confirmation, text, &DeleteAccountViewModel::confirmationChanged))
        assign(m_error, QString(), &DeleteAccountViewModel::errorChanged);
}

void DeleteAccountViewModel::submit()
{
    ProviderContainer* c = container();
    if (m_busy || !c)
        return;
    if (!confirms(m_confirmation)) {
        // The error is stored as a translation key, not as finished text.
        assign(m_error, QStringLiteral("dialogs.deleteAccount.errorInvalidInput"), &DeleteAccountViewModel::errorChanged);
        emit focusRequested();
        return;
    }
    assign(m_error, QString(), &DeleteAccountViewModel::errorChanged);
    // Set before the request starts, so a second tap is stopped by the test at the top and cannot
    // send another deletion.
    assign(m_busy, true, &DeleteAccountViewModel::busyChanged);

    QPointer<DeleteAccountViewModel> self(this);
    QPointer<ProviderContainer> container(c);
    std::function<void(const Result<Unit, ResponseFailure>&)> then = [self, container](const Result<Unit, ResponseFailure>& r) {
        // Switched off for success and failure alike, before the returns below can end the
        // callback.
        if (self)
            self->assign(self->m_busy, false, &DeleteAccountViewModel::busyChanged);
        if (!container)
            return;
        const Translations& t = container->read(translationsProvider)->translations();
        Toast* toast = container->read(toastProvider);
        if (!r) {
            // A failure concerns the open page, so it is not announced once the page has closed.
            // The success toast further down appears in both cases.
            if (self) {
                const PresentablePair shown = r.error().present(t);
                // An absent or empty message is replaced by the general text for the type of
                // failure.
                toast->floating(shown.message && !shown.message->isEmpty() ? *shown.message : shown.type);
            }
            return;
        }
        toast->floating(t.dialogs().deleteAccount().success());
        // Uses self without a test because signOut() calls it only while the page exists.
        std::function<void()> done = [self] { emit self->deleted(); };
        signOut(container, self, std::move(done));
    };
    // The connection's stop report needs the login the deletion revokes.
    [](QPointer<ProviderContainer> container,
       std::function<void(const Result<Unit, ResponseFailure>&)> then) -> QCoro::Task<void> {
        // The coroutine gets what it needs as parameters, which live in its own frame. Captures
        // would be lost with the temporary lambda as soon as submit() moves on, while the
        // coroutine may still be suspended.
        co_await endConnection(*container);
        // If the container went away while the connection was ending, no deletion is requested and
        // the callback does not run.
        if (container)
            co_await auth::whenSettled(container->read(authRepositoryProvider)->deleteAccount(), std::move(then));
    }(container, std::move(then));
}

}  // namespace qel

#include "moc_delete_account_view_model.cpp"
