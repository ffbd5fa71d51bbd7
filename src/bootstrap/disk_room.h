#pragma once
// What the client does on a disk with no room left. The graphics driver
// keeps compiled shaders in an index file under the user's cache folder
// that it maps into memory: on a full disk the first write through that
// mapping ends the process (SIGBUS) before a window shows. The cache is
// turned off for such a run; settings and history, which cannot be saved
// either, are named to the user once the application shows.

#include <QString>
#include <optional>

namespace qel {

// Bytes this user may still write on the disk holding path (or its nearest
// existing parent folder); nothing when that cannot be told.
std::optional<qint64> freeBytesAt(const QString& path);

// Turns the driver's on-disk shader cache off when its folder cannot be
// written or its disk has no room, unless the user chose for that cache
// already. Call before the graphics stack loads (before the application
// object). Answers why it was turned off, or "".
QString turnShaderCacheOffWithoutRoom();

// Whether the disk holding the support folder is full: settings and history
// cannot be saved there.
bool supportDiskFull(const QString& supportDir);

}  // namespace qel
