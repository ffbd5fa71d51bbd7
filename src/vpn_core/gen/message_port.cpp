/*
 * Ties a port's life to its registry entry: the number is removed before the stream ends, and a
 * second close() does nothing.
 */
#include "vpn_core/gen/message_port.h"

#include "vpn_core/gen/message_port_registry.h"

namespace qel {

MessagePort::MessagePort(QString debugName) : m_name(std::move(debugName))
{
    m_id = MessagePortRegistry::instance().open(this);
}

MessagePort::~MessagePort() { close(); }

void MessagePort::close()
{
    if (m_controller.isClosed())
        return;
    MessagePortRegistry::instance().close(m_id);
    m_controller.close();
}

}  // namespace qel
