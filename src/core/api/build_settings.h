#pragma once
// The service settings fixed at build time. The key and the constants are
// secrets of the build: never log them.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qel::build {

// 16 letters and digits: the identity header, the signature, agreement and
// activity addresses.
QString appKey();
// 16 lower-case letters and digits: ends the signature and the other
// digests, and its 16 bytes are both the key and the IV of the service data
// cipher (dataCipherKey).
QString signKey();
QByteArray dataCipherKey();
// The three built-in service base addresses, in probing order.
QStringList apiBaseAddresses();
QString appVersion();
QString buildNumber();

}  // namespace qel::build
