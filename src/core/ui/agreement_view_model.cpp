/*
 * Follows the document holder of the chosen type and maps its state to what the page shows.
 * Setting the type and binding the container both lead to follow(), which waits until it has both,
 * so they can come in either order.
 */
#include "core/ui/agreement_view_model.h"

#include "core/links/link_providers.h"
#include "core/ui/rich_text.h"

namespace qel {

void AgreementViewModel::setAgreementType(const QString& type)
{
    if (type == m_type)
        return;
    m_type = type;
    emit agreementTypeChanged();
    follow();
}

void AgreementViewModel::bind(ProviderContainer&) { follow(); }

void AgreementViewModel::follow()
{
    releaseWatches();
    if (!container() || m_type.isEmpty())
        return;
    watch(agreementProvider(m_type), [this](AgreementHolder* holder) {
        const auto& state = holder->state();
        // Stays Failed for an error and also for a finished load that holds no document.
        Status status = Failed;
        QString html;
        QString url;
        if (state.isLoading()) {
            status = Loading;
        } else if (state.hasValue() && state.value()) {
            status = Ready;
            html = state.value()->html.value_or(QString());
            url = state.value()->url.value_or(QString());
        }
        // An unchanged report stops here without a signal; m_richText needs no test because it is
        // derived from the HTML.
        if (status == m_status && html == m_html && url == m_url)
            return;
        m_status = status;
        m_html = html;
        m_richText = html.isEmpty() ? QString() : richTextWithoutImages(html);
        m_url = url;
        emit documentChanged();
    });
}

void AgreementViewModel::retry()
{
    if (ProviderContainer* c = container(); c && !m_type.isEmpty())
        c->invalidate(agreementProvider(m_type));
}

}  // namespace qel

#include "moc_agreement_view_model.cpp"
