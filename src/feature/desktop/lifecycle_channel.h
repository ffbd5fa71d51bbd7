#pragma once
// The lifecycle channel between the program and its host: the host asks the
// program to "quit" or "reopen"; the program asks the host to "terminateNow".

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <stdexcept>

namespace qel {

inline constexpr auto kLifecycleChannelName = "qel/desktop_lifecycle";

// The answer to a call the channel has no handler branch for.
class MissingImplementationError : public std::runtime_error {
public:
    explicit MissingImplementationError(const QString& method)
        : std::runtime_error(("No implementation for " + method).toStdString())
    {
    }
};

class LifecycleChannel {
public:
    using Handler = std::function<QCoro::Task<QVariant>(const QString& method)>;
    virtual ~LifecycleChannel() = default;
    virtual void setHandler(Handler handler) = 0;
    // Program to host; throws when the host fails the call.
    virtual QCoro::Task<QVariant> invoke(const QString& method) = 0;
};

// The host this desktop build runs under is the Qt application itself:
// "terminateNow" ends the event loop; SIGTERM and SIGINT arrive as "quit".
class QtLifecycleChannel : public QObject, public LifecycleChannel {
    Q_OBJECT
public:
    explicit QtLifecycleChannel(QObject* parent = nullptr);
    ~QtLifecycleChannel() override;

    void setHandler(Handler handler) override;
    QCoro::Task<QVariant> invoke(const QString& method) override;

    // A call from the host side (signals, a second instance...).
    QCoro::Task<QVariant> callFromHost(const QString& method);

    // Routes SIGTERM and SIGINT to "quit" (Unix).
    void watchTerminationSignals();

private:
    Handler m_handler;
    int m_signalFds[2] = {-1, -1};
};

}  // namespace qel
