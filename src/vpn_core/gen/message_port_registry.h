#pragma once
// The dispatcher behind every message port: hands the core its messaging
// interface and brings each posted text to the UI thread, where it goes to the
// open port of that number.

#include "qel_core_api.h"

#include <QObject>
#include <QVariant>
#include <unordered_map>

namespace qel {

class MessagePort;

class MessagePortRegistry : public QObject {
    Q_OBJECT
public:
    // The process dispatcher; it lives on the application's main thread and is
    // never destroyed, since the core may post until the process ends.
    static MessagePortRegistry& instance();
    // The messaging interface given to the core's setupOnce.
    static QelCoreMessenger* messenger();

    // UI thread: delivers message to the open port of that number; messages to
    // closed or unknown ports are dropped.
    void deliver(qint64 port, const QVariant& message);
    bool isOpen(qint64 port) const { return m_ports.contains(port); }

private:
    friend class MessagePort;
    MessagePortRegistry();
    qint64 open(MessagePort* port);
    void close(qint64 id);
    // Any thread: the core's post().
    static void post(void* context, int64_t port, const char* utf8);

    std::unordered_map<qint64, MessagePort*> m_ports;
    qint64 m_nextId = 1;
};

}  // namespace qel
