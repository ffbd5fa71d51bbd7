#pragma once
// The live figures of the connected tunnel, and the speed text.

#include <QPair>
#include <QString>

namespace qel {

struct TrafficStats {
    double uploadSpeed = 0;    // bytes per second
    double downloadSpeed = 0;  // bytes per second
    qint64 uploadTotal = 0;
    qint64 downloadTotal = 0;
    qint64 durationSeconds = 0;
    qint64 connectionsIn = 0;
    qint64 connectionsOut = 0;
    qint64 delayMs = 0;
    bool isTestingDelay = false;
};

// (unit, value): "KB/s" below 1024 KB/s, else "MB/s"; one decimal.
QPair<QString, QString> formatSpeed(double bytesPerSecond);

}  // namespace qel
