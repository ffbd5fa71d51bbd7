#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qelcore {

// Measures the delay to a connectivity-check address: the time from connecting to
// the arrival of the HTTP status line of a GET. Only plain http:// addresses can
// be measured here; anything else, and every network failure, is no delay.
class UrlTester {
public:
    static constexpr int kTimeoutMs = 5000;

    static std::optional<int64_t> measure(const std::string &url, std::string &error);
};

} // namespace qelcore
