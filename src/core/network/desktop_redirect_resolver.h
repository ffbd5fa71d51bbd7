#pragma once
// Follows the service's "/api/redirect/" addresses hop by hop over the desktop
// transport, so the web view gets the final page address. Log lines name
// endpoints only (scheme, host, port, path): query values never reach the log.

#include "foundation/utils/result.h"

#include <QCoro/QCoroTask>
#include <QUrl>

namespace qel {

class DesktopRedirectException : public QelError {
public:
    DesktopRedirectException(const QString& message, QUrl uri) : QelError(message), m_uri(std::move(uri)) {}
    const QUrl& uri() const { return m_uri; }

private:
    QUrl m_uri;
};

// Scheme, host, port (when named) and path of an address.
QUrl redirectEndpoint(const QUrl& url);

bool shouldResolveDesktopRedirect(const QString& url);

// The final address (with its query); throws DesktopRedirectException.
QCoro::Task<QString> resolveDesktopRedirectUrl(QString url, bool useLocalProxy);

}  // namespace qel
