#pragma once
// What this process knows about its platform. Each platform answers in its
// own file (platform_values_<os>.cpp); nothing else asks which OS it runs on.

#include <QString>

namespace qel::platform {

// "linux" / "macos"
QString operatingSystem();
// The operating system's version text as the platform reports it.
QString operatingSystemVersion();
// Prefix of the application's User-Agent: "Linux" / "MacOs".
QString userAgentPrefix();
// Maker and model of the machine ("" when unknown).
QString deviceBrand();
QString deviceModel();
// A stable identifier of this machine; throws QelError when there is none.
QString hardwareId();
// This application's application-support folder and the temporary folder
// (not created here).
QString applicationSupportDir();
QString temporaryDir();

}  // namespace qel::platform
