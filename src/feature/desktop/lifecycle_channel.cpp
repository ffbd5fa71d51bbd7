/*
 * Connects the program with its host, here the Qt application itself. Calls from the host pass
 * through callFromHost to the installed handler, and termination signals take the same way: the
 * signal handler writes a byte to a socket pair, and a notifier on the event loop reads it and
 * asks for "quit".
 */
#include "feature/desktop/lifecycle_channel.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace qel {

namespace {
#ifdef Q_OS_UNIX
// Global because a signal handler is given nothing but the signal number; -1 means no channel is
// watching.
int g_signalWriteFd = -1;

void onTerminationSignal(int)
{
    // Only async-signal-safe work here: wake the event loop.
    const char byte = 1;
    if (g_signalWriteFd >= 0)
        (void)::write(g_signalWriteFd, &byte, 1);
}
#endif
}  // namespace

QtLifecycleChannel::QtLifecycleChannel(QObject* parent) : QObject(parent) {}

QtLifecycleChannel::~QtLifecycleChannel()
{
#ifdef Q_OS_UNIX
    if (m_signalFds[0] >= 0) {
        // Cleared before the descriptors are closed, so a late signal does not write to a closed
        // one.
        g_signalWriteFd = -1;
        ::close(m_signalFds[0]);
        ::close(m_signalFds[1]);
    }
#endif
}

void QtLifecycleChannel::setHandler(Handler handler) { m_handler = std::move(handler); }

QCoro::Task<QVariant> QtLifecycleChannel::invoke(const QString& method)
{
    if (method == QStringLiteral("terminateNow")) {
        // The process exit follows right after the answer.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        co_return QVariant(true);
    }
    throw MissingImplementationError(method);
}

QCoro::Task<QVariant> QtLifecycleChannel::callFromHost(const QString& method)
{
    if (!m_handler)
        throw MissingImplementationError(method);
    co_return co_await m_handler(method);
}

void QtLifecycleChannel::watchTerminationSignals()
{
#ifdef Q_OS_UNIX
    // A second call returns here, as the descriptors are already set.
    if (m_signalFds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, m_signalFds) != 0)
        return;
    g_signalWriteFd = m_signalFds[1];
    auto* notifier = new QSocketNotifier(m_signalFds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte;
        (void)::read(m_signalFds[0], &byte, 1);
        callFromHost(QStringLiteral("quit"));
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal are restarted where possible instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
#endif
}

}  // namespace qel

#include "moc_lifecycle_channel.cpp"
