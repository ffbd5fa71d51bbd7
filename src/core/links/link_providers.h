#pragma once

#include "core/links/agreement_document.h"
#include "core/links/link_host.h"
#include "core/links/product_config.h"
#include "foundation/providers/provider_container.h"

namespace qel {

// The platform's URL handler; none until the shell installs it.
extern const Provider<ValueHolder<std::shared_ptr<SystemUrlOpener>>> systemUrlOpenerProvider;

// GET "/api/product_config" on the current client, for the whole run; any
// error gives the empty configuration.
extern const Provider<AsyncHolder<ProductConfig>> productConfigProvider;

// One released-when-unused holder per agreement type ("user-agreement",
// "privacy-policy", ...): the document without authorisation, redirects read
// as its address; any error gives none.
using AgreementHolder = AsyncHolder<std::optional<AgreementDocument>>;
extern const ProviderFamily<AgreementHolder, QString> agreementProvider;

}  // namespace qel
