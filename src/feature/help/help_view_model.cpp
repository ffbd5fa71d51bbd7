/*
 * Builds the help page's question list and texts from the translations and the product
 * configuration, and runs its outward actions. A change of language, configuration or query leads
 * to rebuild(), which filters the questions and works out the title, the no-results text and the
 * e-mail line again. The actions are static coroutines that hold the view model and the link
 * context by guarded pointers, since either can be destroyed while they wait. The link context
 * needs both a container and a view, so setView() or bind() creates it, whichever completes the
 * pair.
 */
#include "feature/help/help_view_model.h"

#include "core/api/qel_api_exception.h"
#include "core/links/app_links.h"
#include "core/links/link_providers.h"
#include "core/localization/translation_provider.h"
#include "core/ui/page_link_context.h"
#include "foundation/providers/holder_await.h"
#include "gen/translations.h"

namespace qel {

namespace {

QString text(const Translations& t, const QString& key) { return t[key].text(); }

// False as well when the context has been destroyed, so it can be asked after any co_await.
bool shown(const QPointer<PageLinkContext>& context) { return context && context->isShown(); }

}  // namespace

const QStringList& HelpViewModel::faqKeys()
{
    static const QStringList keys = {
        QStringLiteral("help.faq.howToConnect"),     QStringLiteral("help.faq.slowConnection"),
        QStringLiteral("help.faq.changeSubscription"), QStringLiteral("help.faq.dataEncryption"),
        QStringLiteral("help.faq.multipleDevices"),
    };
    return keys;
}

// Returns positions in faqKeys(), not in the shortened list. The query is not trimmed, so a space
// typed after a word has to match too.
QList<int> HelpViewModel::filter(const Translations& t, const QString& query)
{
    const QString needle = query.toLower();
    QList<int> kept;
    for (int i = 0; i < faqKeys().size(); ++i) {
        const QString& key = faqKeys()[i];
        if (text(t, key + QStringLiteral(".q")).toLower().contains(needle) || text(t, key + QStringLiteral(".a")).toLower().contains(needle))
            kept << i;
    }
    return kept;
}

HelpViewModel::HelpViewModel(QObject* parent) : ViewModel(parent) {}

HelpViewModel::~HelpViewModel() = default;

void HelpViewModel::setView(QQuickItem* view)
{
    if (m_view == view)
        return;
    m_view = view;
    // Deleting the context also clears the guarded pointer. Without a container or a new view
    // m_links therefore stays null, and bind() can still create it later.
    delete m_links;
    if (container() && m_view)
        m_links = new PageLinkContext(*container(), m_view, this);
    emit viewChanged();
}

void HelpViewModel::bind(ProviderContainer& container)
{
    if (m_view && !m_links)
        m_links = new PageLinkContext(container, m_view, this);
    // Created before the configuration is watched, because rebuild() returns early while there are
    // no texts.
    m_texts = new TranslationProvider(this);
    connect(m_texts, &TranslationProvider::translationsChanged, this, &HelpViewModel::rebuild);
    watch(productConfigProvider, [this](AsyncHolder<ProductConfig>*) { rebuild(); });
}

void HelpViewModel::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    // The open index depends on the length of the list, so it is compared across the rebuild. With
    // position 3 open, a query that keeps two entries makes it -1; clearing the query brings 3
    // back, as m_expanded itself is untouched.
    const int before = expandedIndex();
    m_query = query;
    emit queryChanged();
    rebuild();
    if (before != expandedIndex())
        emit expandedIndexChanged();
}

void HelpViewModel::toggle(int position)
{
    // The position counts within the kept list, so its bound shrinks with the query.
    if (position < 0 || position >= m_faqs.size())
        return;
    m_expanded = position == expandedIndex() ? -1 : position;
    emit expandedIndexChanged();
}

void HelpViewModel::rebuild()
{
    if (!m_texts || !container())
        return;
    const Translations& t = m_texts->translations();
    QVariantList faqs;
    for (int i : filter(t, m_query)) {
        // Here i indexes the full key list. The entry's own key is the last part of the stem:
        // "help.faq.dataEncryption" gives "dataEncryption".
        const QString& key = faqKeys()[i];
        faqs << QVariantMap{{QStringLiteral("key"), key.section(u'.', -1)},
                            {QStringLiteral("question"), text(t, key + QStringLiteral(".q"))},
                            {QStringLiteral("answer"), text(t, key + QStringLiteral(".a"))}};
    }
    const QString title = m_query.isEmpty()
                              ? t.help().faqSection().title()
                              : t.help().faqSection().titleWithCount().replace(QStringLiteral("{count}"),
                                                                               QString::number(faqs.size()));
    const QString noResults = t.help().faqSection().noResults().replace(QStringLiteral("{query}"), m_query);
    // The list and both texts share one signal, so a change in one of them is enough to send it.
    if (faqs != m_faqs || title != m_faqTitle || noResults != m_noResultsText) {
        m_faqs = faqs;
        m_faqTitle = title;
        m_noResultsText = noResults;
        emit faqsChanged();
    }

    // The generic text stands until the configuration has a value, and also when that value holds
    // neither address.
    QString email = t.help().contactSupport().email().desc();
    const auto& config = read(productConfigProvider)->state();
    if (config.hasValue()) {
        if (const auto address = config.value().customerEmail ? config.value().customerEmail : config.value().companyEmail)
            email = *address;
    }
    assign(m_emailDescription, email, &HelpViewModel::emailDescriptionChanged);
}

// The task is not kept: a QCoro task starts at once and runs on by itself, which is why it gets
// guarded pointers instead of relying on this object.
void HelpViewModel::openUserGuide() { userGuide(QPointer<HelpViewModel>(this), m_links); }

void HelpViewModel::openLiveChat() { liveChat(QPointer<HelpViewModel>(this), m_links); }

void HelpViewModel::sendEmail() { email(QPointer<HelpViewModel>(this), m_links); }

QCoro::Task<void> HelpViewModel::userGuide(QPointer<HelpViewModel> self, QPointer<PageLinkContext> context)
{
    if (!self || !context)
        co_return;
    const bool opened = co_await app_links::openAppRedirect(QPointer<LinkContext>(context.data()), self->container(),
                                                            AppRedirect::quickStart,
                                                            apiText(QStringLiteral("help.resources.userGuide")));
    if (!opened && shown(context))
        context->showToast(apiText(QStringLiteral("services.links.unavailable")));
}

QCoro::Task<void> HelpViewModel::liveChat(QPointer<HelpViewModel> self, QPointer<PageLinkContext> context)
{
    if (!self || !context)
        co_return;
    // If nothing opened, email() takes over and shows the message itself should it fail too. The
    // view model is checked again because it may have gone during the wait.
    const bool opened = co_await app_links::openAppRedirect(
        QPointer<LinkContext>(context.data()), self->container(), AppRedirect::customerService,
        apiText(QStringLiteral("help.contactSupport.liveChat.title")));
    // Without a chat address, support is reached by e-mail.
    if (!opened && self && shown(context))
        co_await email(self, context);
}

QCoro::Task<void> HelpViewModel::email(QPointer<HelpViewModel> self, QPointer<PageLinkContext> context)
{
    if (!self || !context)
        co_return;
    // Taken from the view model before the first wait, so the steps after it no longer need self.
    QPointer<ProviderContainer> ref = self->container();
    ProductConfig config;
    try {
        // Waits for the configuration, unlike rebuild(), which takes what is there; a tap during
        // loading is thus answered once the address is known.
        config = co_await awaitHolderValue(QPointer<AsyncHolder<ProductConfig>>(ref->read(productConfigProvider)));
    } catch (...) {
        // An unreadable configuration has no address.
    }
    const std::optional<QString> address = config.customerEmail ? config.customerEmail : config.companyEmail;
    // A missing address and a mail link that does not open both end in the message below.
    if (address && co_await app_links::openMail(ref, *address))
        co_return;
    if (shown(context))
        context->showToast(apiText(QStringLiteral("services.links.unavailable")));
}

}  // namespace qel

#include "moc_help_view_model.cpp"
