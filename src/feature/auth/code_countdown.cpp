/*
 * Holds the seconds left, which start() sets and tick() lowers; both call the owner last, once the
 * timer is settled.
 */
#include "feature/auth/code_countdown.h"

namespace qel {

void CodeCountdown::start(int seconds)
{
    // Stopped first, so a restart at 30 does not leave two counts running.
    m_timer.stop();
    const bool changed = m_seconds != seconds;
    m_seconds = std::max(0, seconds);
    if (m_seconds > 0)
        m_timer.start(1000, [this] { tick(); }, true);
    if (changed && m_onChange)
        m_onChange();
}

void CodeCountdown::tick()
{
    if (m_seconds > 0)
        --m_seconds;
    if (m_seconds == 0)
        m_timer.stop();
    if (m_onChange)
        m_onChange();
}

}  // namespace qel
