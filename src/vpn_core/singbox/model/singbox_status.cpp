/*
 * Turns the core's status events into status values, and those into log text and hashes.
 * fromEvent() picks the state by the exact "status" word and builds it through the matching
 * factory function; alert and message are read for "Stopped" alone. An event without a known
 * status word throws, whereas unfit details of a stop are dropped, so that the stop itself still
 * gets through.
 */
#include "vpn_core/singbox/model/singbox_status.h"

#include "foundation/utils/result.h"

#include <QHashFunctions>

namespace qel {

SingboxStatus SingboxStatus::stopped(std::optional<SingboxAlert> alert, std::optional<QString> message)
{
    SingboxStatus status(Kind::stopped);
    status.m_alert = alert;
    status.m_message = std::move(message);
    return status;
}

SingboxStatus SingboxStatus::fromEvent(const Json& event)
{
    // True only if the key is present with a text or null; a missing key does not count as null.
    const auto textOrNull = [&](const char* key) {
        const auto it = event.find(key);
        return it != event.end() && (it->is_string() || it->is_null());
    };
    // The guard must come first, as the lookups inside need an object. Any other kind of value
    // falls through to the throw at the end.
    if (event.is_object()) {
        const auto status = event.find("status");
        if (status != event.end() && status->is_string()) {
            const std::string name = status->get<std::string>();
            if (name == "Stopped") {
                // The details count only as a pair: with "message" present but "alert" missing,
                // the result is a plain stop without either.
                if (textOrNull("alert") && textOrNull("message")) {
                    // Both keys are known to exist here, which operator[] on a constant object
                    // requires.
                    const Json& alert = event["alert"];
                    const Json& message = event["message"];
                    // An alert text that matches no name gives no alert, while the message is
                    // still kept.
                    return stopped(alert.is_null() ? std::nullopt
                                                   : singboxAlertFromText(QString::fromStdString(alert.get<std::string>())),
                                   message.is_null() ? std::nullopt
                                                     : std::optional(QString::fromStdString(message.get<std::string>())));
                }
                return stopped();
            }
            if (name == "Starting")
                return starting();
            if (name == "Started")
                return started();
            if (name == "Stopping")
                return stopping();
        }
    }
    // Also reached for a different spelling: "started" is not "Started".
    throw QelError(QStringLiteral("unexpected status [%1]").arg(QString::fromStdString(event.dump())));
}

QString SingboxStatus::toString() const
{
    switch (m_kind) {
    case Kind::stopped:
        // An absent alert or message prints as the word null.
        return QStringLiteral("SingboxStatus.stopped(alert: %1, message: %2)")
            .arg(m_alert ? printedForm(*m_alert) : QStringLiteral("null"), m_message.value_or(QStringLiteral("null")));
    case Kind::starting: return QStringLiteral("SingboxStatus.starting()");
    case Kind::started: return QStringLiteral("SingboxStatus.started()");
    case Kind::stopping: return QStringLiteral("SingboxStatus.stopping()");
    }
    return {};
}

std::size_t qHash(const SingboxStatus& status, std::size_t seed)
{
    // No alert hashes as -1, since 0 is already requestVPNPermission. The last argument separates
    // an absent message from an empty one, which would otherwise hash alike.
    return qHashMulti(seed, int(status.kind()), status.alert() ? int(*status.alert()) : -1,
                      status.message().value_or(QString()), status.message().has_value());
}

}  // namespace qel
