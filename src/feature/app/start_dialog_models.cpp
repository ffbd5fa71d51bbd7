/*
 * Backs the update and first-use dialogs. Both models take their texts once in bind and report the
 * user's choice to AppNotifier, whose state holds the open flags. Opening the download page and
 * signing out are coroutines that may outlive the dialog, so they hold guarded pointers and test
 * them again after waiting.
 */
#include "feature/app/start_dialog_models.h"

#include "core/account/current_user_info.h"
#include "core/account/login_state.h"
#include "core/links/app_links.h"
#include "core/links/link_schemes.h"
#include "core/localization/locale_settings.h"
#include "core/ui/toast.h"
#include "feature/app/app_notifier.h"
#include "foundation/logger/logger.h"
#include "gen/translations.h"

namespace qel {

void UpdateDialogModel::setForced(bool forced)
{
    if (forced == m_forced)
        return;
    m_forced = forced;
    emit forcedChanged();
}

// Splits at line breaks, trims each line and drops empty ones: "A\n\n  B  " gives "A" and "B".
QStringList UpdateDialogModel::noteLines(const QString& notes)
{
    QStringList lines;
    for (const QString& line : notes.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    return lines;
}

void UpdateDialogModel::bind(ProviderContainer& container)
{
    // Read once, as the dialog opens.
    const AppState& state = container.read(appNotifierProvider)->state();
    if (state.versionUpdate) {
        m_version = state.versionUpdate->latestVersion.value_or(QString());
        m_notes = noteLines(state.versionUpdate->updateContent.value_or(QString()));
        m_downloadUrl = state.versionUpdate->downloadUrl.value_or(QString());
    }
}

QCoro::Task<bool> UpdateDialogModel::openDownload()
{
    QPointer<UpdateDialogModel> self(this);
    QPointer<ProviderContainer> c(container());
    // Strict parsing makes a malformed address invalid instead of repairing it, so it ends at the
    // warning toast.
    const QUrl url(m_downloadUrl, QUrl::StrictMode);
    bool opened = false;
    // A download address is a web page; any other scheme is refused here.
    if (c && url.isValid() && isWebScheme(url))
        opened = co_await app_links::openExternalUrl(c, m_downloadUrl);
    if (!opened && c) {
        const QString text = LocaleSettings::instance().currentTranslations()[u"services.links.unavailable"].text();
        c->read(toastProvider)->warning(text);
    }
    co_return opened;
}

void UpdateDialogModel::updateNow()
{
    if (m_busy)
        return;
    // Set before the coroutine starts, because a QCoro task runs at once up to its first
    // suspension. A refused address can clear the flag before this call returns.
    m_busy = true;
    emit busyChanged();
    // The pointer is a parameter, not a capture: parameters live in the coroutine's frame, while
    // captures would die with the temporary lambda.
    [](QPointer<UpdateDialogModel> self) -> QCoro::Task<void> {
        const bool opened = co_await self->openDownload();
        if (!self)
            co_return;
        self->m_busy = false;
        emit self->busyChanged();
        // A forced update keeps its dialog open even after the download page has opened.
        if (opened && !self->m_forced)
            emit self->closeRequested();
    }(QPointer<UpdateDialogModel>(this));
}

void UpdateDialogModel::closed()
{
    if (AppNotifier* app = read(appNotifierProvider))
        app->closeUpdateDialog();
}

void FirstUseDialogModel::bind(ProviderContainer&)
{
    m_points = LocaleSettings::instance().currentTranslations().dialogs().firstUse().points();
}

void FirstUseDialogModel::agree()
{
    if (AppNotifier* app = read(appNotifierProvider))
        app->acceptFirstUse();
}

// A failed logout is only logged, and the local user data and the agreement are still cleared.
// That part depends on the container alone, so it also completes when the dialog has gone; only
// signedOut needs the model.
QCoro::Task<void> FirstUseDialogModel::signOut()
{
    QPointer<FirstUseDialogModel> self(this);
    QPointer<ProviderContainer> c(container());
    if (!c)
        co_return;
    try {
        co_await logout(*c);
    } catch (...) {
        Logger::named(QStringLiteral("FirstUseDialog"))
            .warning(QStringLiteral("sign-out did not complete: ") + currentErrorInfo().error);
    }
    if (!c)
        co_return;
    c->read(currentUserInfoProvider)->clear();
    c->read(appNotifierProvider)->logOut();
    if (self)
        emit self->signedOut();
}

void FirstUseDialogModel::disagree() { signOut(); }

}  // namespace qel

#include "moc_start_dialog_models.cpp"
