#include "bootstrap/process_limits.h"

#include <sys/resource.h>
#ifdef __APPLE__
#include <algorithm>
#include <climits>
#endif

namespace qel {

bool raiseOpenFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    if (limit.rlim_cur == limit.rlim_max)
        return true;
    limit.rlim_cur = limit.rlim_max;
#ifdef __APPLE__
    // An unlimited hard limit is refused there as a soft one.
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, OPEN_MAX);
#endif
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

}  // namespace qel
