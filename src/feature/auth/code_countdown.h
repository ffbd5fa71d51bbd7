#pragma once
// The seconds left before a verification code can be sent again: set to 60
// after a send, falling by one each second on the process clock until 0.
// Setting it again restarts the count; one count runs at a time.

#include "foundation/utils/clock.h"

#include <functional>

namespace qel {

class CodeCountdown {
public:
    // onChange runs after every change of the seconds left.
    explicit CodeCountdown(std::function<void()> onChange) : m_onChange(std::move(onChange)) {}

    int seconds() const { return m_seconds; }
    // Counts down from `seconds` (0 stops it).
    void start(int seconds);
    void stop() { start(0); }

private:
    void tick();

    std::function<void()> m_onChange;
    Timer m_timer;
    int m_seconds = 0;
};

}  // namespace qel
