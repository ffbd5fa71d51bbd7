/*
 * Builds the repository over the HTTP client it watches, so a replaced client also means a new
 * repository and datasource.
 */
#include "feature/auth/data/auth_repository.h"

#include "core/network/http_client_provider.h"

namespace qel {

const Provider<AuthRepository> authRepositoryProvider(
    QStringLiteral("authRepositoryProvider"),
    [](Ref& ref) { return new AuthRepository(AuthDatasource(ref.watch(httpClientProvider)->client())); },
    {.autoDispose = true});

}  // namespace qel

#include "moc_auth_repository.cpp"
