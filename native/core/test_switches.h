#pragma once

#include "proxy_limits.h"

#include <cstdint>
#include <string>

namespace qelcore {

// Switches read from the environment at every setup so that the client's failure
// paths can be exercised against the real library. Builds made with QEL_RELEASE
// never read them.
//   QEL_CORE_FAIL_START  = "<Alert>[:<message>]"  start ends in Stopped with that alert
//   QEL_CORE_DELAY_STATUS = "<Status>:<ms>"         wait before posting that status
//   QEL_CORE_LATE_STATUS = "<Status>:<ms>"          post that status that long after the
//                                                   call that raised it has returned
//   QEL_CORE_DROP_PROXY  = "1"                      close every proxy connection at once
//   QEL_CORE_IDLE_TIMEOUT_MS = "<ms>"                 close proxy connections idle that long
//   QEL_CORE_MAX_CONNECTIONS = "<count>"              proxy connections held at once
//   QEL_CORE_HANDSHAKE_TIMEOUT_MS = "<ms>"            time a proxy client has to name its
//                                                   destination
//   QEL_CORE_BREAK_TRAFFIC = "<n>"                  once per process, after the n-th traffic
//                                                   report: an error report, then the traffic
//                                                   client is dropped until started again
struct TestSwitches {
    std::string failStartAlert;
    std::string failStartMessage;
    std::string delayedStatus;
    int delayMs = 0;
    std::string lateStatus;
    int lateMs = 0;
    bool dropProxy = false;
    ProxyLimits proxyLimits;
    int breakTrafficAfter = 0;

    static TestSwitches fromEnvironment();
};

} // namespace qelcore
