/*
 * Turns environment variables into one TestSwitches value, starting from the struct's defaults and
 * replacing a field only where its variable holds something usable. The reading code exists only
 * when QEL_CORE_TEST_SWITCHES is defined; otherwise the defaults come back untouched. Two small
 * lambdas parse the repeated shapes, a status with a delay and a bounded number.
 */
#include "test_switches.h"

#include <algorithm>
#include <cstdlib>

namespace qelcore {

TestSwitches TestSwitches::fromEnvironment() {
    TestSwitches switches;
#ifdef QEL_CORE_TEST_SWITCHES
    if (const char *fail = std::getenv("QEL_CORE_FAIL_START"); fail && *fail) {
        const std::string text = fail;
        // Only the first colon splits, so "Alert:a:b" gives the message "a:b"; without a colon the
        // whole text is the alert.
        const auto colon = text.find(':');
        switches.failStartAlert = text.substr(0, colon);
        if (colon != std::string::npos)
            switches.failStartMessage = text.substr(colon + 1);
    }
    auto statusDelay = [](const char *name, std::string &status, int &ms) {
        const char *value = std::getenv(name);
        if (!value || !*value)
            return;
        const std::string text = value;
        const auto colon = text.find(':');
        if (colon == std::string::npos)
            return;
        status = text.substr(0, colon);
        ms = std::atoi(text.c_str() + colon + 1);
        // The status stays set even when its delay is thrown out: "X:70000" gives status "X" with
        // 0 ms.
        if (ms < 0 || ms > 60000)
            ms = 0;
    };
    statusDelay("QEL_CORE_DELAY_STATUS", switches.delayedStatus, switches.delayMs);
    statusDelay("QEL_CORE_LATE_STATUS", switches.lateStatus, switches.lateMs);
    if (const char *drop = std::getenv("QEL_CORE_DROP_PROXY"); drop && std::string(drop) == "1")
        switches.dropProxy = true;
    // Positive values only; anything else keeps the default.
    auto positive = [](const char *name, int &value, int max) {
        const char *text = std::getenv(name);
        if (!text || !*text)
            return;
        char *end = nullptr;
        const long parsed = std::strtol(text, &end, 10);
        // The whole text has to be a number: "500ms" stops at the 'm' and is ignored. An
        // overflowing one comes back as LONG_MAX, beyond the limits passed below.
        if (*end == '\0' && parsed > 0 && parsed <= max)
            value = int(parsed);
    };
    positive("QEL_CORE_IDLE_TIMEOUT_MS", switches.proxyLimits.idleTimeoutMs, 24 * 60 * 60 * 1000);
    positive("QEL_CORE_MAX_CONNECTIONS", switches.proxyLimits.maxConnections, 65536);
    positive("QEL_CORE_HANDSHAKE_TIMEOUT_MS", switches.proxyLimits.handshakeTimeoutMs, 24 * 60 * 60 * 1000);
    if (const char *after = std::getenv("QEL_CORE_BREAK_TRAFFIC"); after && *after)
        switches.breakTrafficAfter = std::max(0, std::atoi(after));
#endif
    return switches;
}

} // namespace qelcore
