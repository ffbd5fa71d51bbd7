#pragma once
// The core's state as reported on the status port: stopped (with an optional
// alert and message), starting, started or stopping.

#include "foundation/model/record.h"
#include "vpn_core/singbox/model/singbox_alert.h"

#include <optional>

namespace qel {

class SingboxStatus {
public:
    enum class Kind { stopped, starting, started, stopping };

    static SingboxStatus stopped(std::optional<SingboxAlert> alert = std::nullopt,
                                 std::optional<QString> message = std::nullopt);
    static SingboxStatus starting() { return SingboxStatus(Kind::starting); }
    static SingboxStatus started() { return SingboxStatus(Kind::started); }
    static SingboxStatus stopping() { return SingboxStatus(Kind::stopping); }

    // Reads one decoded status message; any other shape throws QelError
    // "unexpected status [<event>]".
    static SingboxStatus fromEvent(const Json& event);

    Kind kind() const { return m_kind; }
    bool isStopped() const { return m_kind == Kind::stopped; }
    const std::optional<SingboxAlert>& alert() const { return m_alert; }
    const std::optional<QString>& message() const { return m_message; }

    // "SingboxStatus.stopped(alert: null, message: null)", "SingboxStatus.started()", ...
    QString toString() const;

    bool operator==(const SingboxStatus&) const = default;

private:
    explicit SingboxStatus(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    std::optional<SingboxAlert> m_alert;
    std::optional<QString> m_message;
};

std::size_t qHash(const SingboxStatus& status, std::size_t seed = 0);

}  // namespace qel
