/*
 * Carries texts from the core's threads to the port of the given number. post() copies and decodes
 * the text on the calling thread, then queues deliver() on the registry's thread, where the port
 * is looked up. The map has no lock, so open, close and deliver must stay on that thread.
 */
#include "vpn_core/gen/message_port_registry.h"

#include "vpn_core/gen/message_port.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <QThread>

namespace qel {

MessagePortRegistry::MessagePortRegistry()
{
    // Queued calls run on the thread the receiver belongs to, and the first call of instance() may
    // come from another one.
    if (auto* app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
}

MessagePortRegistry& MessagePortRegistry::instance()
{
    static auto* registry = new MessagePortRegistry();
    return *registry;
}

QelCoreMessenger* MessagePortRegistry::messenger()
{
    static QelCoreMessenger messenger{&instance(), &MessagePortRegistry::post};
    return &messenger;
}

qint64 MessagePortRegistry::open(MessagePort* port)
{
    // Numbers are not reused, so a message still queued for a closed port cannot reach a newer
    // one.
    const qint64 id = m_nextId++;
    m_ports.emplace(id, port);
    return id;
}

void MessagePortRegistry::close(qint64 id) { m_ports.erase(id); }

void MessagePortRegistry::deliver(qint64 port, const QVariant& message)
{
    const auto it = m_ports.find(port);
    if (it != m_ports.end())
        it->second->deliver(message);
}

void MessagePortRegistry::post(void* context, int64_t port, const char* utf8)
{
    auto* registry = static_cast<MessagePortRegistry*>(context);
    // The text is only valid during this call: copy it now.
    const QByteArray bytes(utf8 ? utf8 : "");
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    // A null pointer arrives as an empty QByteArray, an empty text as an empty QString.
    QVariant message = decoder.hasError() || !utf8 ? QVariant(bytes) : QVariant(text);
    // Queued calls to one receiver run in the order they were posted.
    QMetaObject::invokeMethod(
        registry, [registry, port, message = std::move(message)] { registry->deliver(port, message); },
        Qt::QueuedConnection);
}

}  // namespace qel

#include "moc_message_port_registry.cpp"
