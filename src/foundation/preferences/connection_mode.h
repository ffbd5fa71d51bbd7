#pragma once
// The routing mode the user chose, stored by its name.

#include <QString>

namespace qel {

enum class ConnectionMode { smart, global };

QString enumName(ConnectionMode mode);
// The first mode (smart, global) whose name equals text exactly, else smart.
ConnectionMode connectionModeFromName(const QString& text);

}  // namespace qel
