/*
 * Adapts the engine layer's notifier to the ConnectEngine interface, so the connect controller
 * depends only on that interface. Changes of the notifier are passed on as changes of this holder,
 * and reads and commands go straight through to it. The notifier is not owned: once it is gone,
 * the state reads as loading.
 */
#include "core/connect/connect_engine.h"

#include "vpn_core/features/connection/connection_notifier.h"

#include <QPointer>

namespace qel {

namespace {

class EngineConnection final : public ConnectEngine {
public:
    explicit EngineConnection(ConnectionNotifier* notifier) : m_notifier(notifier)
    {
        connect(notifier, &Holder::changed, this, &Holder::changed);
    }
    const State& engineState() const override
    {
        // Static because the method returns a reference, which must outlive the call.
        static const State loading = State::loading();
        return m_notifier ? m_notifier->state() : loading;
    }
    QCoro::Task<void> toggleConnection() override
    {
        QPointer<ConnectionNotifier> notifier = m_notifier;
        if (!notifier)
            throw QelError(QStringLiteral("engine connection holder is gone"));
        const auto result = co_await notifier->toggleConnection();
        if (!result)
            throw QelError(result.error().toString());
    }
    QCoro::Task<void> abortConnection() override
    {
        // With no notifier there is nothing to stop, so this returns quietly where
        // toggleConnection throws.
        QPointer<ConnectionNotifier> notifier = m_notifier;
        if (notifier)
            co_await notifier->abortConnection();
    }

private:
    QPointer<ConnectionNotifier> m_notifier;
};

}  // namespace

const Provider<ConnectEngine> connectEngineProvider(QStringLiteral("connectEngineProvider"), [](Ref& ref) {
    return new EngineConnection(ref.read(connectionNotifierProvider));
});

}  // namespace qel

#include "moc_connect_engine.cpp"
