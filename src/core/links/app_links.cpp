/*
 * Opens links for the views: web addresses as an in-app page, others through the platform's
 * opener. Service redirects are first resolved to an address and then take the same path through
 * openUrl, while agreements are loaded from their provider and pushed directly. Requests and page
 * visits suspend, so the view is tested again before it is used, and failures are turned into
 * false or none at the point where they arise.
 */
#include "core/links/app_links.h"

#include "core/api/build_settings.h"
#include "core/api/qel_api_exception.h"
#include "core/links/link_providers.h"
#include "core/links/link_schemes.h"
#include "core/localization/locale_preferences.h"
#include "core/network/http_client_provider.h"
#include "foundation/providers/holder_await.h"
#include "foundation/preferences/api_config.h"
#include "foundation/preferences/preference_keys.h"
#include "foundation/preferences/preferences_provider.h"
#include "foundation/utils/clock.h"

#include <QCryptographicHash>
#include <QUrlQuery>

namespace qel::app_links {

namespace {

bool stillShown(const QPointer<LinkContext>& context)
{
    return context && context->isShown();
}

QCoro::Task<QString> storedUserId(QPointer<ProviderContainer> ref)
{
    // Any failure to load the preferences gives an empty id, so the customer service link is still
    // requested, signed for an empty uid.
    try {
        const PreferencesStorePtr store = co_await awaitSharedPreferences(*ref);
        co_return store->getString(ApiConfig::key(PreferenceKeys::userIdName)).value_or(QString());
    } catch (...) {
        co_return QString();
    }
}

}  // namespace

QCoro::Task<bool> openExternalUrl(QPointer<ProviderContainer> ref, QString address)
{
    const QUrl url(address, QUrl::StrictMode);
    // Tested before the opener is read. An address without a scheme, such as "example.com", is
    // refused because no handler could be chosen for it.
    if (!url.isValid() || url.scheme().isEmpty() || !mayOpenOutside(url) || !ref)
        co_return false;
    // This copy of the shared pointer keeps the opener alive until its task has finished, even if
    // the provider's value is replaced meanwhile.
    const std::shared_ptr<SystemUrlOpener> opener = ref->read(systemUrlOpenerProvider)->value();
    if (!opener)
        co_return false;
    try {
        co_return co_await opener->openExternal(url);
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> openUrl(QPointer<LinkContext> context, QPointer<ProviderContainer> ref, QString address,
                          QString title)
{
    const QUrl url(address, QUrl::StrictMode);
    // An unparsable address takes this way too, and openExternalUrl then refuses it. No view is
    // needed here, so the context is tested only for web pages.
    if (!url.isValid() || !isWebScheme(url))
        co_return co_await openExternalUrl(ref, address);
    if (!stillShown(context))
        co_return false;
    WebPageRequest page{.title = title, .url = address};
    co_await context->pushWebPage(std::move(page));
    co_return true;
}

QCoro::Task<bool> openMail(QPointer<ProviderContainer> ref, QString address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // Building the address from parts leaves the encoding to QUrl. The result is parsed again by
    // openExternalUrl, and "subject" passes there because it is among the allowed mail fields.
    url.setPath(address);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("QEL"));
    url.setQuery(query);
    co_return co_await openExternalUrl(ref, url.toString());
}

QCoro::Task<std::optional<QString>> resolveRedirect(std::shared_ptr<QelApi> api, QString path,
                                                    std::optional<api::Json> query)
{
    try {
        ApiCall call{.path = std::move(path), .query = std::move(query), .allowRedirect = true};
        const auto data = co_await api->call(std::move(call));
        // An answer without a body is read as a default Json, and an empty text counts as no
        // target.
        const QString target = api::string(api::member(api::object(data.value_or(api::Json())), "url"));
        if (target.isEmpty())
            co_return std::nullopt;
        co_return target;
    } catch (...) {
        co_return std::nullopt;
    }
}

api::Json customerServiceQuery(const QString& languageCode, const QString& uid)
{
    // One text serves both the hash and "ts"; reading the clock twice could sign one second and
    // send another.
    const QString seconds = QString::number(Clock::instance().nowMs() / 1000);
    // The parts are joined without separators and in this order: uid "12" at second 1700000000
    // hashes "121700000000" followed by the signing constant. The digest is sent as lowercase hex.
    const QByteArray sign =
        QCryptographicHash::hash((uid + seconds + build::signKey()).toUtf8(), QCryptographicHash::Md5).toHex();
    // Tests the prefix, so "zh", "ZH" and "zh-TW" all give "zh", while "ja" or "de" gives "en".
    const bool chinese = languageCode.toLower().startsWith(u"zh");
    return api::Json{{"uid", uid.toStdString()},
                     {"ts", seconds.toStdString()},
                     {"sign", sign.toStdString()},
                     {"lang", chinese ? "zh" : "en"}};
}

QCoro::Task<std::optional<QString>> resolveAppRedirect(QPointer<ProviderContainer> ref, AppRedirect redirect)
{
    if (!ref)
        co_return std::nullopt;
    // Held from here on, so the request can still be made when the container goes away while the
    // user id is being read. The language is read before that wait for the same reason.
    std::shared_ptr<QelApi> api = ref->read(httpClientProvider)->client()->api();
    if (redirect == AppRedirect::quickStart)
        co_return co_await resolveRedirect(std::move(api), QStringLiteral("/api/redirect/quick-start"));
    const QString language = languageCode(ref->read(localePreferencesProvider)->value());
    const QString uid = co_await storedUserId(ref);
    api::Json query = customerServiceQuery(language, uid);
    co_return co_await resolveRedirect(std::move(api), QStringLiteral("/api/redirect/customer-service"),
                                       std::move(query));
}

QCoro::Task<bool> openAppRedirect(QPointer<LinkContext> context, QPointer<ProviderContainer> ref,
                                  AppRedirect redirect, QString title)
{
    const auto target = co_await resolveAppRedirect(ref, redirect);
    // The view may have closed during the request; the target is then dropped rather than opened
    // elsewhere.
    if (!target || !stillShown(context))
        co_return false;
    co_return co_await openUrl(context, ref, *target, title);
}

QCoro::Task<bool> openAgreement(QPointer<LinkContext> context, QPointer<ProviderContainer> ref, QString type,
                                QString title)
{
    if (!ref)
        co_return false;
    const Provider<AgreementHolder>& provider = agreementProvider(type);
    // Listening keeps the released-when-unused holder alive while it loads.
    Subscription keep = ref->listen(provider, [](AgreementHolder*) {});
    std::optional<AgreementDocument> document;
    try {
        document = co_await awaitHolderValue<std::optional<AgreementDocument>>(ref->read(provider));
    } catch (...) {
        co_return false;
    }
    // The document has been copied out, so the holder may be released now instead of staying for
    // as long as the page is open.
    keep.cancel();
    if (!document || !stillShown(context))
        co_return false;
    // agreementDoc fills exactly one of the two fields, so the page gets either text or an
    // address.
    WebPageRequest page{.title = title, .url = document->url, .html = document->html};
    co_await context->pushWebPage(std::move(page));
    co_return true;
}

}  // namespace qel::app_links

namespace qel {

QCoro::Task<void> AgreementLink::tap(QPointer<LinkContext> context, QPointer<ProviderContainer> ref) const
{
    // Local copies, because this link may be destroyed while the page is open; nothing after the
    // wait touches its members.
    const QString type = m_type;
    const QString title = m_title;
    const bool opened = co_await app_links::openAgreement(context, ref, type, title);
    // A false result also covers a view that has gone, so the context is tested again before the
    // message.
    if (!opened && context && context->isShown())
        context->showToast(apiText(QStringLiteral("services.links.unavailable")));
}

}  // namespace qel
