#pragma once
// The platform side of the tunnel helper: finds and inspects the helper
// executable, keeps the shared token file, installs and starts the helper with
// administrator approval, reads its log, probes its port, identifies the
// port's owner and reads the route table. macOS, Windows and Linux rules are
// all plain code; `platform` picks the set.

#include "core/vpn/desktop/desktop_tun_host_channel.h"
#include "core/vpn/desktop/desktop_tun_process.h"
#include "core/vpn/desktop/desktop_tun_types.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace qel {

// `directory` without its trailing "/" and "\" characters, then "/tunnel-auth-token".
QString joinDesktopTunPath(const QString& directory);
// 'text' for a POSIX shell, inner single quotes as '"'"'.
QString shellQuote(const QString& text);
// "text" for AppleScript, backslashes doubled, then double quotes escaped.
QString appleScriptString(const QString& text);

bool isMacosApplicationInstallPath(const QString& path);
// cd 'W' && /bin/chmod +x 'H' && 'H' -D 'W' tunnel install --auth-token-file 'W/tunnel-auth-token'
QString buildMacosHelperLaunchCommand(const QString& helperPath, const QString& workingDirectory);
QString buildMacosAdministratorScript(const QString& command);
DesktopTunHelperLaunchResult parseWindowsHelperLaunchResult(const QVariant& reply);
bool isWindowsX64Pe(const QByteArray& bytes);

// A fresh token: 32 secure-random bytes as 43 characters of unpadded base64url.
QByteArray makeDesktopTunToken();

class DesktopTunPlatformAdapter {
public:
    explicit DesktopTunPlatformAdapter(QString workingDirectory,
                                       DesktopTunPlatform platform = hostDesktopTunPlatform());

    DesktopTunPlatform platform;
    // The application-support directory: token file, helper working folder.
    QString workingDirectory;
    // The running executable's resolved folder (macOS: the bundle's Contents/MacOS).
    QString executableDirectory;
    QString currentDirectory;
    QString temporaryDirectory;
    DesktopTunProcessRunner runProcess;
    qint64 authorizationTimeoutMs = 120'000;
    // The macOS install-location rule; tests that run elsewhere replace it.
    std::function<bool(const QString&)> installPathRule = isMacosApplicationInstallPath;
    std::shared_ptr<DesktopTunHostChannel> channel;  // Windows launch only
    // Linux release rules: only the root-owned helper beside the executable.
    bool releaseRules;
    bool runningAsRoot;
    QString procRoot = QStringLiteral("/proc");

    QCoro::Task<DesktopTunHelperInspection> inspectHelper();
    QCoro::Task<DesktopTunHelperLaunchResult> launchHelper();
    QCoro::Task<std::optional<QString>> readHelperLogTail();
    QCoro::Task<bool> isPortOpen(int port);
    QCoro::Task<std::optional<QString>> readRouteTable();
    QCoro::Task<DesktopTunPortOwner> inspectPortOwner(int port);

    // The first helper candidate that exists.
    std::optional<QString> findHelper() const;
    // Makes sure of an owner-only token file; answers an error text on failure.
    QCoro::Task<std::optional<QString>> ensureAuthToken();

private:
    QString helperFileName() const;
    QCoro::Task<DesktopTunHelperInspection> inspectMacosHelper(QString path);
    DesktopTunHelperInspection inspectWindowsHelper(const QString& path);
    DesktopTunHelperInspection inspectLinuxHelper(const QString& path);
    QCoro::Task<DesktopTunHelperLaunchResult> launchMacosHelper();
    QCoro::Task<DesktopTunHelperLaunchResult> launchWindowsHelper();
    QCoro::Task<DesktopTunHelperLaunchResult> launchLinuxHelper();
    void makeWorkingDirectory() const;
};

}  // namespace qel
