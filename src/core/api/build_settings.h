#pragma once
// The service settings fixed at build time. The key and the constants are
// secrets of the build: never log them.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qel::build {

QString appKey();
QString signKey();
QByteArray aesKey();
QByteArray aesIv();
// The three built-in service base addresses, in probing order.
QStringList apiBaseAddresses();
QString appVersion();
QString buildNumber();

}  // namespace qel::build
