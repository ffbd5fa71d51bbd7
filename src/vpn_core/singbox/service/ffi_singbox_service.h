#pragma once
// The engine service over the native core library: blocking calls go to the
// worker pool (lifecycle calls through its ordered lane), command clients
// run on the UI thread, and messages come in through message ports.

#include "foundation/logger/logger.h"
#include "vpn_core/gen/message_port.h"
#include "vpn_core/gen/native_worker_pool.h"
#include "vpn_core/singbox/service/singbox_service.h"

#include <memory>
#include <optional>
#include <variant>

namespace qel {

class FFISingboxService : public SingboxService {
    Q_OBJECT
public:
    explicit FFISingboxService(QObject* parent = nullptr);
    ~FFISingboxService() override;

    QCoro::Task<void> init() override;
    Stream<SingboxStatus> statusStream() const override;

    Deferred<Unit, SingboxFailure> setup(const Directories& directories, bool debug) override;
    Deferred<Unit, SingboxFailure> validateConfigByPath(const QString& path, const QString& tempPath,
                                                        bool debug) override;
    Deferred<Unit, SingboxFailure> changeOptions(const SingboxConfigOption& options) override;
    Deferred<Unit, SingboxFailure> start(const QString& configPath, bool disableMemoryLimit) override;
    Deferred<Unit, SingboxFailure> stop() override;
    Deferred<Unit, SingboxFailure> restart(const QString& configPath, bool disableMemoryLimit) override;

    Stream<SingboxStats> watchStats() override;
    Stream<QList<SingboxOutboundGroup>> watchActiveGroups() override;

    Deferred<Unit, SingboxFailure> urlTest(const QString& groupTag) override;

    // The number of the status port (0 before init).
    qint64 statusPortId() const { return m_statusPort ? m_statusPort->id() : 0; }

    // The number of the cached traffic port (0 while nobody watches).
    qint64 statsPortId() const { return m_statsPort ? m_statsPort->id() : 0; }

    // The readings of the command clients' messages (traffic, groups): a
    // message that is not a text raises "invalid type", an "error:" text
    // raises the rest of it, anything else is decoded as JSON and read. An
    // error never ends the stream.
    static Stream<SingboxStats> readStats(const Stream<QVariant>& messages);
    static Stream<QList<SingboxOutboundGroup>> readGroups(const Stream<QVariant>& messages);

private:
    struct StatusState;

    static Deferred<Unit, SingboxFailure> awaitOutcome(QCoro::Task<NativeOutcome> outcome);
    static Deferred<Unit, SingboxFailure> notInitialised();
    static const Logger& groupsLogger();
    void stopStatsClient();

    const Logger& m_logger;
    std::unique_ptr<MessagePort> m_statusPort;
    std::shared_ptr<StatusState> m_status;
    std::shared_ptr<MessagePort> m_statsPort;
    std::optional<Stream<SingboxStats>> m_statsStream;
};

}  // namespace qel
