#pragma once

#include <QString>
#include <optional>

namespace qel {

// Why the core stopped.
enum class SingboxAlert {
    requestVPNPermission,
    requestNotificationPermission,
    emptyConfiguration,
    startCommandServer,
    createService,
    startService,
};

QString enumName(SingboxAlert alert);     // "emptyConfiguration"
QString printedForm(SingboxAlert alert);  // "SingboxAlert.emptyConfiguration"
// The first member whose name equals text when both are lower-cased.
std::optional<SingboxAlert> singboxAlertFromText(const QString& text);

}  // namespace qel
