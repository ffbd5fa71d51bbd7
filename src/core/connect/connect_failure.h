#pragma once
// What a user sees when a connect operation they started fails: the connect
// controller's own message (a port another app holds, a folder that cannot
// be written, the route refused), shown where they pressed. The tray's items
// and home's launch buttons both go through here, so a failure reads the
// same wherever the press came from.

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

namespace qel {

// Runs operation; the message of a QelApiException it raises (the only
// error the controller's operations raise) is handed to show. Any other
// error passes on.
QCoro::Task<void> showingConnectFailure(std::function<QCoro::Task<void>()> operation,
                                        std::function<void(const QString&)> show);

}  // namespace qel
