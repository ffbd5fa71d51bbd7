/*
 * Passes commands to the native core on worker threads, turning its answer text into success or
 * failure, and turns the messages it posts back into status, traffic and group streams. init has
 * to run first: it creates the status port whose number setup hands to the core, and until then
 * the commands answer with a failure. Setup, option changes, start, restart and stop share the
 * ordered lane, while validation and the latency test run outside it. The traffic stream is cached
 * and shared by its watchers; each call for groups opens its own port.
 */
#include "vpn_core/singbox/service/ffi_singbox_service.h"

#include "vpn_core/gen/message_port_registry.h"

#include <QPointer>

namespace qel {

namespace {

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Malformed text throws from the parser, so callers get a whole value or an exception.
Json decodeText(const QString& text) { return Json::parse(text.toStdString()); }

// Unlike traffic and group messages, a status text is not checked for an "error:" prefix; it goes
// straight to the JSON decoder, which would reject such a text.
SingboxStatus readStatus(const QVariant& message)
{
    if (message.typeId() != QMetaType::QString)
        throw QelError(QStringLiteral("invalid type"));
    return SingboxStatus::fromEvent(decodeText(message.toString()));
}

// A stream that keeps owner alive while anybody listens to it.
template <class T>
Stream<T> holding(std::shared_ptr<MessagePort> owner, Stream<T> inner)
{
    return Stream<T>([owner, inner](std::shared_ptr<StreamSink<T>> sink) -> std::function<void()> {
        // The callbacks below hold the listener's sink weakly, so the inner subscription does not
        // keep it alive, and an event that arrives after it has gone is dropped.
        std::weak_ptr<StreamSink<T>> weakSink = sink;
        auto sub = std::make_shared<Subscription>(inner.listen(
            [weakSink](const T& v) {
                if (auto s = weakSink.lock(); s && s->onData)
                    s->onData(v);
            },
            [weakSink](const ErrorInfo& e) {
                if (auto s = weakSink.lock(); s && s->onError)
                    s->onError(e);
            },
            [weakSink] {
                if (auto s = weakSink.lock(); s && s->onDone)
                    s->onDone();
            }));
        // Capturing owner here keeps the port alive for as long as this listener can still cancel,
        // even if the stream object itself has been dropped.
        return [owner, sub] { sub->cancel(); };
    });
}

// Starts a command client from this (the UI) thread. Any failure closes the
// port before it leaves; a refusal is logged and raised with the core's text.
void startCommandClient(int command, MessagePort& port, const Logger& log, const QString& refusalPrefix)
{
    // An empty answer means the core accepted the client. The callers store the port only after
    // this function returns, so a failed start has to close it here.
    QString answer;
    try {
        answer = NativeWorkerPool::threadLibrary().startCommandClient(command, port.id());
    } catch (...) {
        port.close();
        throw;
    }
    if (!answer.isEmpty()) {
        log.error(refusalPrefix + answer);
        port.close();
        throw QelError(answer);
    }
}

// The core's answer, or the text of what was thrown on the way.
QString stopCommandClient(int command)
{
    // An exception becomes plain text, so stopStatsClient goes on to close its port and drop its
    // cached stream even when the library call throws.
    try {
        return NativeWorkerPool::threadLibrary().stopCommandClient(command);
    } catch (...) {
        return currentErrorInfo().error;
    }
}

}  // namespace

// The status stream's memory: the latest status or error, the listeners, and
// the one subscription to the port made when the first listener arrives.
struct FFISingboxService::StatusState {
    Stream<SingboxStatus> fromPort;
    Subscription portSubscription;
    bool subscribed = false;
    // Starts as stopped() so that a listener arriving before any message still gets a value at
    // once. An error takes the place of the status and is replayed in the same way until the next
    // message replaces it.
    std::variant<SingboxStatus, ErrorInfo> latest = SingboxStatus::stopped();
    StreamController<SingboxStatus> listeners;
};

FFISingboxService::FFISingboxService(QObject* parent)
    : SingboxService(parent), m_logger(Logger::named(QStringLiteral("FFISingboxService")))
{
}

FFISingboxService::~FFISingboxService() = default;

namespace {

// Reads one traffic or group message: first the type check, then the "error:" prefix, then JSON.
// The prefix has to be tested before decoding because an error text is not JSON. For example,
// "error:no route" is logged whole and raised as "no route".
template <class T>
T readCommandMessage(const QVariant& message, const Logger& log, const QString& nonTextPrefix,
                     const QString& errorPrefix, T (*read)(const Json&))
{
    if (message.typeId() != QMetaType::QString) {
        log.error(nonTextPrefix + message.toString());
        throw QelError(QStringLiteral("invalid type"));
    }
    const QString text = message.toString();
    static const QString kErrorPrefix = QStringLiteral("error:");
    if (text.startsWith(kErrorPrefix)) {
        log.error(errorPrefix + text);
        throw QelError(text.mid(kErrorPrefix.size()));
    }
    return read(decodeText(text));
}

}  // namespace

// Callers keep this reference in stream callbacks that run long after the call, so it must name a
// logger that outlives the streams.
const Logger& FFISingboxService::groupsLogger()
{
    return Logger::named(QStringLiteral("FFISingboxService.[ActiveGroupsClient]"));
}

Stream<SingboxStats> FFISingboxService::readStats(const Stream<QVariant>& messages)
{
    const Logger& log = Logger::named(QStringLiteral("FFISingboxService"));
    return messages.map([&log](const QVariant& message) {
        return readCommandMessage<SingboxStats>(message, log,
                                                QStringLiteral("[service status client] unexpected type, msg: "),
                                                QStringLiteral("[service stats client] error received: "),
                                                &SingboxStats::fromJson);
    });
}

Stream<QList<SingboxOutboundGroup>> FFISingboxService::readGroups(const Stream<QVariant>& messages)
{
    const Logger& log = groupsLogger();
    return messages.map([&log](const QVariant& message) {
        // With an empty error prefix, an error text is logged just as it came, "error:" included.
        return readCommandMessage<QList<SingboxOutboundGroup>>(message, log, QStringLiteral("unexpected type, msg: "),
                                                               QString(), &SingboxOutboundGroup::listFromJson);
    });
}

QCoro::Task<void> FFISingboxService::init()
{
    // A second call throws instead of replacing the port, since setup may already have given the
    // first port's number to the core.
    if (m_statusPort)
        throw QelError(QStringLiteral("engine already initialised"));
    m_logger.debug(QStringLiteral("initializing"));
    m_statusPort = std::make_unique<MessagePort>(QStringLiteral("service status receiver"));
    m_status = std::make_shared<StatusState>();
    m_status->fromPort = m_statusPort->stream().map(&readStatus);
    co_return;
}

Stream<SingboxStatus> FFISingboxService::statusStream() const
{
    // A stream obtained before init gives its listeners this error and nothing else, even if init
    // runs later; callers have to ask for a new stream afterwards.
    if (!m_status)
        return Stream<SingboxStatus>([](std::shared_ptr<StreamSink<SingboxStatus>> sink) -> std::function<void()> {
            if (sink->onError)
                sink->onError(ErrorInfo{QLatin1String(kEngineNotInitialised), {}});
            return {};
        });
    // The stream holds the state weakly, so keeping a stream does not prolong the service's state.
    // Listening after the state has gone gives no events.
    std::weak_ptr<StatusState> weak = m_status;
    return Stream<SingboxStatus>([weak](std::shared_ptr<StreamSink<SingboxStatus>> sink) -> std::function<void()> {
        auto state = weak.lock();
        if (!state)
            return {};
        if (!state->subscribed) {
            // Subscribed for the rest of the run, whatever the listeners do.
            state->subscribed = true;
            // The state owns this subscription, so its callbacks hold the state weakly; a shared
            // pointer would make the state keep itself alive.
            state->portSubscription = state->fromPort.listen(
                [weak](const SingboxStatus& status) {
                    if (auto s = weak.lock()) {
                        // Stored before the listeners are told, so anyone who starts listening
                        // during the delivery is replayed the new value, not the old one.
                        s->latest = status;
                        s->listeners.add(status);
                    }
                },
                [weak](const ErrorInfo& error) {
                    if (auto s = weak.lock()) {
                        s->latest = error;
                        s->listeners.addError(error);
                    }
                });
        }
        // The replay comes before joining the live listeners, so a newcomer sees the remembered
        // value first. If the latest status is started, it gets started at once and then, say,
        // stopping when that arrives.
        if (const auto* status = std::get_if<SingboxStatus>(&state->latest)) {
            if (sink->onData)
                sink->onData(*status);
        } else if (sink->onError) {
            sink->onError(std::get<ErrorInfo>(state->latest));
        }
        auto sub = std::make_shared<Subscription>(state->listeners.stream().listen(
            [sink](const SingboxStatus& s) {
                if (sink->onData)
                    sink->onData(s);
            },
            [sink](const ErrorInfo& e) {
                if (sink->onError)
                    sink->onError(e);
            }));
        return [sub] { sub->cancel(); };
    });
}

// Keeps two kinds of failure apart: something thrown in the worker is raised again here as
// QelError with its text, while a non-empty answer from the core is returned as the failure value.
// An empty answer is success.
Deferred<Unit, SingboxFailure> FFISingboxService::awaitOutcome(QCoro::Task<NativeOutcome> task)
{
    const NativeOutcome outcome = co_await task;
    if (outcome.thrown)
        throw QelError(outcome.thrown->error);
    if (!outcome.text.isEmpty())
        co_return std::unexpected(outcome.text);
    co_return Unit{};
}

Deferred<Unit, SingboxFailure> FFISingboxService::notInitialised()
{
    co_return std::unexpected(QString::fromLatin1(kEngineNotInitialised));
}

Deferred<Unit, SingboxFailure> FFISingboxService::setup(const Directories& directories, bool debug)
{
    if (!m_statusPort)
        return notInitialised();
    const qint64 port = m_statusPort->id();
    QelCoreMessenger* messenger = MessagePortRegistry::messenger();
    // The job captures its arguments by value because the caller's references may be gone when the
    // worker runs it. The port number and the messenger are read beforehand, on the calling
    // thread.
    return awaitOutcome(NativeWorkerPool::instance().runInLane([directories, port, debug, messenger](auto& core) {
        // Handing over the messenger in the same job as setup, and ahead of it, leaves no room for
        // another lane job between the two.
        core.setupOnce(messenger);
        return core.setup(directories.baseDir, directories.workingDir, directories.tempDir, port, debug);
    }));
}

Deferred<Unit, SingboxFailure> FFISingboxService::validateConfigByPath(const QString& path, const QString& tempPath,
                                                                       bool debug)
{
    if (!m_statusPort)
        return notInitialised();
    // Runs outside the lane, so it does not wait for a start or stop in progress and has no fixed
    // order against them.
    return awaitOutcome(NativeWorkerPool::instance().run(
        [path, tempPath, debug](auto& core) { return core.parse(path, tempPath, debug); }));
}

Deferred<Unit, SingboxFailure> FFISingboxService::changeOptions(const SingboxConfigOption& options)
{
    if (!m_statusPort)
        return notInitialised();
    // The job works on its own copy of the options, so later changes by the caller do not reach
    // it. Using the lane keeps this change ahead of a start requested after it.
    return awaitOutcome(NativeWorkerPool::instance().runInLane(
        [options](auto& core) { return core.changeConfigOptions(options.toCompactJson()); }));
}

Deferred<Unit, SingboxFailure> FFISingboxService::start(const QString& configPath, bool disableMemoryLimit)
{
    if (!m_statusPort)
        return notInitialised();
    // The flag says that the limit is off but the log says whether it is on, hence the negation:
    // disableMemoryLimit true is logged as [false].
    m_logger.debug(QStringLiteral("starting, memory limit: [%1]").arg(boolText(!disableMemoryLimit)));
    return awaitOutcome(NativeWorkerPool::instance().runInLane(
        [configPath, disableMemoryLimit](auto& core) { return core.start(configPath, disableMemoryLimit); }));
}

Deferred<Unit, SingboxFailure> FFISingboxService::restart(const QString& configPath, bool disableMemoryLimit)
{
    if (!m_statusPort)
        return notInitialised();
    m_logger.debug(QStringLiteral("restarting, memory limit: [%1]").arg(boolText(!disableMemoryLimit)));
    // A single core call in one lane job, so no other lane job can slip in between the stopping
    // and the starting.
    return awaitOutcome(NativeWorkerPool::instance().runInLane(
        [configPath, disableMemoryLimit](auto& core) { return core.restart(configPath, disableMemoryLimit); }));
}

Deferred<Unit, SingboxFailure> FFISingboxService::stop()
{
    if (!m_statusPort)
        return notInitialised();
    return awaitOutcome(NativeWorkerPool::instance().runInLane([](auto& core) { return core.stop(); }));
}

Deferred<Unit, SingboxFailure> FFISingboxService::urlTest(const QString& groupTag)
{
    if (!m_statusPort)
        return notInitialised();
    return awaitOutcome(NativeWorkerPool::instance().run([groupTag](auto& core) { return core.urlTest(groupTag); }));
}

Stream<SingboxStats> FFISingboxService::watchStats()
{
    // Later callers share the running client and its port. stopStatsClient clears the cache when
    // the last listener leaves, and the next call starts afresh.
    if (m_statsStream)
        return *m_statsStream;
    auto port = std::make_shared<MessagePort>(QStringLiteral("stats"));
    // QPointer turns null when the service is destroyed, so a listener leaving later does not call
    // into a dead object.
    QPointer<FFISingboxService> self(this);
    port->setOnLastListenerGone([self] {
        if (self)
            self->stopStatsClient();
    });
    auto stream = holding(port, readStats(port->stream()));
    startCommandClient(QEL_CORE_COMMAND_TRAFFIC, *port, m_logger, QStringLiteral("error starting status command: "));
    // Stored only once the client has started: a refusal throws above and leaves both members
    // empty, so the next call tries again.
    m_statsPort = port;
    m_statsStream = stream;
    return stream;
}

void FFISingboxService::stopStatsClient()
{
    m_logger.debug(QStringLiteral("stopping stats command client"));
    // A failed stop is only logged; the port and the cached stream are dropped all the same.
    const QString answer = stopCommandClient(QEL_CORE_COMMAND_TRAFFIC);
    if (!answer.isEmpty())
        m_logger.error(QStringLiteral("error stopping stats client"), answer);
    // The exchange empties the member before close runs, so anything that close sets off no longer
    // finds the port there.
    if (auto port = std::exchange(m_statsPort, nullptr))
        port->close();
    m_statsStream.reset();
}

Stream<QList<SingboxOutboundGroup>> FFISingboxService::watchActiveGroups()
{
    const Logger& log = groupsLogger();
    auto port = std::make_shared<MessagePort>(QStringLiteral("active groups"));
    // The port stores the callback set below, so a shared pointer in it would make the port own
    // itself. The service keeps no pointer either: the returned stream and its listeners hold the
    // port.
    std::weak_ptr<MessagePort> weakPort = port;
    port->setOnLastListenerGone([weakPort, &log] {
        log.debug(QStringLiteral("stopping"));
        if (auto p = weakPort.lock())
            p->close();
        const QString answer = stopCommandClient(QEL_CORE_COMMAND_GROUPS);
        if (!answer.isEmpty())
            log.error(QStringLiteral("failed stopping: ") + answer);
    });
    auto stream = holding(port, readGroups(port->stream()));
    startCommandClient(QEL_CORE_COMMAND_GROUPS, *port, log, QStringLiteral("error starting: "));
    return stream;
}

const Provider<SingboxService> singboxServiceProvider(QStringLiteral("singboxServiceProvider"),
                                                      [](Ref&) -> SingboxService* { return new FFISingboxService(); });

}  // namespace qel

#include "moc_ffi_singbox_service.cpp"
