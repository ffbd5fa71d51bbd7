#pragma once
// Opening addresses: web pages in the in-app page, mail and telephone
// addresses in the platform's handler, service-resolved links (quick start,
// customer service) and the legal agreements. Nothing here raises: every
// failure or refusal answers false or none, and the caller shows
// "services.links.unavailable".

#include "core/api/qel_api.h"
#include "core/links/agreement_document.h"
#include "core/links/link_host.h"
#include "foundation/providers/provider_container.h"

#include <QPointer>

namespace qel {

enum class AppRedirect { quickStart, customerService };

namespace app_links {

// The platform's handler (systemUrlOpenerProvider) with a parsed address it
// may be given (mayOpenOutside: the same mail rule as the web views'); false
// without calling it for anything else.
QCoro::Task<bool> openExternalUrl(QPointer<ProviderContainer> ref, QString address);
// Web pages open in the in-app page and complete when it is closed; other
// addresses go to openExternalUrl.
QCoro::Task<bool> openUrl(QPointer<LinkContext> context, QPointer<ProviderContainer> ref, QString address,
                          QString title);
// "mailto:<address>?subject=QEL" through openExternalUrl.
QCoro::Task<bool> openMail(QPointer<ProviderContainer> ref, QString address);

// The redirect target ("url" of the answer) of an authorised GET; none when
// empty or on any error.
QCoro::Task<std::optional<QString>> resolveRedirect(std::shared_ptr<QelApi> api, QString path,
                                                    std::optional<api::Json> query = std::nullopt);
// With the current client, display language and stored user id.
QCoro::Task<std::optional<QString>> resolveAppRedirect(QPointer<ProviderContainer> ref, AppRedirect redirect);
// {"uid", "ts" (Unix seconds), "sign", "lang"} in this order; the sign is the
// MD5 of uid, seconds and the build's signing constant.
api::Json customerServiceQuery(const QString& languageCode, const QString& uid);
QCoro::Task<bool> openAppRedirect(QPointer<LinkContext> context, QPointer<ProviderContainer> ref,
                                  AppRedirect redirect, QString title);

// The agreement in the in-app page; false when there is none or the view is gone.
QCoro::Task<bool> openAgreement(QPointer<LinkContext> context, QPointer<ProviderContainer> ref, QString type,
                                QString title);

}  // namespace app_links

// The agreement link in running text: a tap opens the agreement and, when
// that fails while the view is still shown, shows "services.links.unavailable".
class AgreementLink {
public:
    AgreementLink(QString type, QString title) : m_type(std::move(type)), m_title(std::move(title)) {}
    const QString& type() const { return m_type; }
    const QString& title() const { return m_title; }
    QCoro::Task<void> tap(QPointer<LinkContext> context, QPointer<ProviderContainer> ref) const;

private:
    QString m_type;
    QString m_title;
};

}  // namespace qel
