/*
 * Gives each stop reason its name and finds a reason again from text. enumName() is the single
 * source of the names: printedForm() puts the type in front of it, and singboxAlertFromText()
 * compares against it for each entry of kAlerts.
 */
#include "vpn_core/singbox/model/singbox_alert.h"

#include <array>

namespace qel {

namespace {
// The values the text search goes through. A new member has to be added here as well as in
// enumName(), or its text would never be recognised.
constexpr std::array kAlerts{SingboxAlert::requestVPNPermission, SingboxAlert::requestNotificationPermission,
                             SingboxAlert::emptyConfiguration,   SingboxAlert::startCommandServer,
                             SingboxAlert::createService,        SingboxAlert::startService};
}

QString enumName(SingboxAlert alert)
{
    switch (alert) {
    case SingboxAlert::requestVPNPermission: return QStringLiteral("requestVPNPermission");
    case SingboxAlert::requestNotificationPermission: return QStringLiteral("requestNotificationPermission");
    case SingboxAlert::emptyConfiguration: return QStringLiteral("emptyConfiguration");
    case SingboxAlert::startCommandServer: return QStringLiteral("startCommandServer");
    case SingboxAlert::createService: return QStringLiteral("createService");
    case SingboxAlert::startService: return QStringLiteral("startService");
    }
    // Reached only for a number outside the enumeration.
    return {};
}

QString printedForm(SingboxAlert alert) { return QStringLiteral("SingboxAlert.") + enumName(alert); }

std::optional<SingboxAlert> singboxAlertFromText(const QString& text)
{
    // Both sides are lower-cased, so "EmptyConfiguration" finds emptyConfiguration.
    const QString lowered = text.toLower();
    for (const auto alert : kAlerts)
        if (enumName(alert).toLower() == lowered)
            return alert;
    return std::nullopt;
}

}  // namespace qel
