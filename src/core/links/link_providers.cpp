/*
 * Provides the objects and service data that link opening relies on: the platform's opener, the
 * contact details and the agreements. Each of the two data providers starts its request while
 * building its holder, and the fetch coroutine turns a failure into an empty value, so readers get
 * data rather than an error. For agreements the reason is written to the log, since the value no
 * longer carries it.
 */
#include "core/links/link_providers.h"

#include "core/api/build_settings.h"
#include "core/api/qel_api_exception.h"
#include "core/network/http_client_provider.h"
#include "foundation/logger/logger.h"

namespace qel {

namespace {

QCoro::Task<ProductConfig> fetchProductConfig(std::shared_ptr<QelApi> api)
{
    try {
        ApiCall call{.path = QStringLiteral("/api/product_config")};
        const auto data = co_await api->call(std::move(call));
        co_return ProductConfig::fromJson(data.value_or(api::Json()));
    } catch (...) {
        // An empty configuration has none in all its fields, the same as an answer that lacks
        // them.
        co_return ProductConfig{};
    }
}

// Why an agreement did not come, for the log: the page tells the user only
// that it failed, and a refusal of the service (a 404 for a type it does
// not know) is not the user's network.
QString agreementFailure(const std::exception_ptr& failure)
{
    try {
        // Rethrowing lets the handlers sort the failure by type, and the first match wins, so the
        // client's own exception comes before the general one. Code -404 gives "HTTP 404", -1 "no
        // answer from the service" and 1001 "service code 1001".
        std::rethrow_exception(failure);
    } catch (const QelApiException& e) {
        // HTTP refusals carry the negated status; -1 and -2 are the client's own.
        if (e.code() <= -100)
            return QStringLiteral("HTTP %1").arg(-e.code());
        if (e.code() == -1)
            return QStringLiteral("no answer from the service");
        return QStringLiteral("service code %1").arg(e.code());
    } catch (const std::exception&) {
        return QStringLiteral("unreadable answer");
    } catch (...) {
        return QStringLiteral("unexpected failure");
    }
}

QCoro::Task<std::optional<AgreementDocument>> fetchAgreement(std::shared_ptr<QelApi> api, QString type)
{
    const Logger& log = Logger::named(QStringLiteral("AgreementProvider"));
    std::exception_ptr failure;
    try {
        ApiCall call{.path = ApiPaths::agreement(type, build::appKey()), .allowRedirect = true, .auth = false};
        const auto data = co_await api->call(std::move(call));
        auto document = app_links::agreementDoc(data.value_or(api::Json()));
        // This case throws nothing, so without its own warning an answer with no usable content
        // would leave no trace in the log.
        if (!document)
            log.warning(QStringLiteral("agreement %1 not loaded: the answer holds no document").arg(type));
        co_return document;
    } catch (...) {
        // Kept so that it can be sorted after the handler. The success path has already returned,
        // so the lines below run only after a failure.
        failure = std::current_exception();
    }
    log.warning(QStringLiteral("agreement %1 not loaded: %2").arg(type, agreementFailure(failure)));
    co_return std::nullopt;
}

}  // namespace

// Starts with a null pointer, which openExternalUrl tests for and answers with false.
const Provider<ValueHolder<std::shared_ptr<SystemUrlOpener>>> systemUrlOpenerProvider(
    QStringLiteral("systemUrlOpenerProvider"),
    [](Ref&) { return new ValueHolder<std::shared_ptr<SystemUrlOpener>>(); });

const Provider<AsyncHolder<ProductConfig>> productConfigProvider(QStringLiteral("productConfigProvider"),
                                                                 [](Ref& ref) {
                                                                     auto* holder = new AsyncHolder<ProductConfig>();
                                                                     holder->load(fetchProductConfig(
                                                                         ref.watch(httpClientProvider)->client()->api()));
                                                                     return holder;
                                                                 });

// A type's holder lives only while something uses it, so openAgreement must stay subscribed during
// the load. After release the next tap loads afresh, and a failed result is not kept.
const ProviderFamily<AgreementHolder, QString> agreementProvider(
    QStringLiteral("agreementProvider"),
    [](Ref& ref, const QString& type) {
        auto* holder = new AgreementHolder();
        holder->load(fetchAgreement(ref.watch(httpClientProvider)->client()->api(), type));
        return holder;
    },
    {.autoDispose = true});

}  // namespace qel
