#pragma once
// The native host's method channel "qel/desktop_tun", through which a
// Windows build asks the host to start the helper ("startTunnelHelper").

#include "foundation/utils/result.h"

#include <QCoro/QCoroTask>
#include <QVariant>
#include <optional>

namespace qel {

// What a channel call throws: a platform error with a code and an optional
// message, or the host's answer that it has no such method.
class DesktopTunChannelError : public QelError {
public:
    DesktopTunChannelError(QString code, std::optional<QString> message, bool missingMethod = false)
        : QelError(message.value_or(code)), m_code(std::move(code)), m_text(std::move(message)),
          m_missingMethod(missingMethod)
    {
    }
    const QString& code() const { return m_code; }
    const std::optional<QString>& text() const { return m_text; }
    bool isMissingMethod() const { return m_missingMethod; }

private:
    QString m_code;
    std::optional<QString> m_text;
    bool m_missingMethod;
};

class DesktopTunHostChannel {
public:
    virtual ~DesktopTunHostChannel() = default;
    virtual QCoro::Task<QVariant> invokeMethod(QString method, QVariantMap arguments) = 0;
};

}  // namespace qel
