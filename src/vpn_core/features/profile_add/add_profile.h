#pragma once
// Adding a profile from configuration text or a subscription link. The new
// profile becomes the active one unless one is already active and
// "mark_new_profile_active" is off.

#include "foundation/logger/logger.h"
#include "foundation/providers/provider_container.h"
#include "vpn_core/core/http_client/cancel_token.h"
#include "vpn_core/features/profile/profile_failure.h"

#include <QPointer>

namespace qel {

class CoreHttpClient;

class AddProfile : public Holder {
    Q_OBJECT
public:
    // Data without a value at first, data with one after a successful add.
    using State = AsyncValue<std::optional<Unit>>;

    // http downloads links; it must outlive the holder.
    AddProfile(ProviderContainer& container, CoreHttpClient& http);
    ~AddProfile() override;

    const State& state() const { return m_state; }
    // The failure behind an error state.
    const std::optional<ProfileFailure>& failure() const { return m_failure; }

    // Adds input (configuration text or a link) under name. The answer says
    // whether the new profile is now the active one, or why nothing was
    // added (also while another add of this holder runs). The holder's
    // state follows the same outcome.
    Deferred<bool, ProfileFailure> add(QString input, QString name);

private:
    Deferred<bool, ProfileFailure> run(QString input, QString name);
    void setState(State state);

    QPointer<ProviderContainer> m_container;
    QPointer<CoreHttpClient> m_http;
    const Logger& m_log;
    State m_state = State::data(std::nullopt);
    std::optional<ProfileFailure> m_failure;
    std::shared_ptr<CancelToken> m_cancelToken;
};

// Released 60 s after its last listener leaves; releasing it cancels a
// running download. Start-up (or a test) provides the HTTP client through
// subscriptionHttpClientProvider.
extern const Provider<AddProfile> addProfileProvider;
extern const Provider<ValueHolder<QPointer<CoreHttpClient>>> subscriptionHttpClientProvider;

}  // namespace qel
