#include "core/links/link_providers.h"

#include "core/api/build_settings.h"
#include "core/network/http_client_provider.h"

namespace qel {

namespace {

QCoro::Task<ProductConfig> fetchProductConfig(std::shared_ptr<QelApi> api)
{
    try {
        ApiCall call{.path = QStringLiteral("/api/product_config")};
        const auto data = co_await api->call(std::move(call));
        co_return ProductConfig::fromJson(data.value_or(api::Json()));
    } catch (...) {
        co_return ProductConfig{};
    }
}

QCoro::Task<std::optional<AgreementDocument>> fetchAgreement(std::shared_ptr<QelApi> api, QString type)
{
    try {
        ApiCall call{.path = ApiPaths::agreement(type, build::appKey()), .allowRedirect = true, .auth = false};
        const auto data = co_await api->call(std::move(call));
        co_return app_links::agreementDoc(data.value_or(api::Json()));
    } catch (...) {
        co_return std::nullopt;
    }
}

}  // namespace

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

const ProviderFamily<AgreementHolder, QString> agreementProvider(
    QStringLiteral("agreementProvider"),
    [](Ref& ref, const QString& type) {
        auto* holder = new AgreementHolder();
        holder->load(fetchAgreement(ref.watch(httpClientProvider)->client()->api(), type));
        return holder;
    },
    {.autoDispose = true});

}  // namespace qel
