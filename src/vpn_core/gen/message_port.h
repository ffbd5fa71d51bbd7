#pragma once
// A message port: an endpoint on the UI thread whose 64-bit number is handed
// to the tunnel core, which posts texts to it from its own threads. Messages
// arrive on the UI thread in the order they were posted; closing the port
// ends its stream.

#include "foundation/utils/stream.h"

#include <QString>
#include <QVariant>

namespace qel {

class MessagePort {
public:
    // Opens the port (UI thread).
    explicit MessagePort(QString debugName);
    ~MessagePort();
    MessagePort(const MessagePort&) = delete;
    MessagePort& operator=(const MessagePort&) = delete;

    qint64 id() const { return m_id; }
    const QString& name() const { return m_name; }
    bool isClosed() const { return m_controller.isClosed(); }

    // A shared stream of the port's messages: a QString for each text, a
    // QByteArray for bytes that are not UTF-8.
    Stream<QVariant> stream() const { return m_controller.stream(); }
    // Runs when the stream's last listener leaves.
    void setOnLastListenerGone(std::function<void()> callback) { m_controller.setOnCancel(std::move(callback)); }

    // Stops delivery and ends the stream; later messages to this number are dropped.
    void close();

private:
    friend class MessagePortRegistry;
    void deliver(const QVariant& message) { m_controller.add(message); }

    qint64 m_id = 0;
    QString m_name;
    StreamController<QVariant> m_controller;
};

}  // namespace qel
