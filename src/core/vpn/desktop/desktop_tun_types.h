#pragma once
// The small records shared by the tunnel helper's readiness flow and its
// platform adapter.

#include <QString>
#include <optional>

namespace qel {

// Which platform rules the adapter follows. Every variant is plain code that
// builds and is tested everywhere; the host's own is the default.
enum class DesktopTunPlatform { macos, windows, linuxDesktop };

DesktopTunPlatform hostDesktopTunPlatform();

enum class DesktopTunHelperInspectionStatus { ready, missing, incompatible };

struct DesktopTunHelperInspection {
    DesktopTunHelperInspectionStatus status = DesktopTunHelperInspectionStatus::ready;
    std::optional<QString> message;
    bool operator==(const DesktopTunHelperInspection&) const = default;
};

enum class DesktopTunHelperLaunchStatus { started, alreadyRunning, missing, cancelled, failed };

struct DesktopTunHelperLaunchResult {
    DesktopTunHelperLaunchStatus status = DesktopTunHelperLaunchStatus::failed;
    std::optional<QString> message;
    // The command's exit code or the native host's error code.
    std::optional<int> errorCode;
    bool operator==(const DesktopTunHelperLaunchResult&) const = default;
};

enum class DesktopTunPortOwner { helper, other, unknown };

QString statusName(DesktopTunHelperInspectionStatus status);
QString statusName(DesktopTunHelperLaunchStatus status);
QString ownerName(DesktopTunPortOwner owner);

// The helper's fixed contract.
inline constexpr int kDesktopTunHelperPort = 18020;
inline constexpr auto kDesktopTunTokenFileName = "tunnel-auth-token";
inline constexpr auto kDesktopTunHelperLogName = "qel-cli.log";

}  // namespace qel
