#pragma once

#include <expected>
#include <string>

namespace qelcore {

// The option record the client sends before every start. The core checks the
// kind of every key it knows and keeps what it uses; the credentials it carries
// are never logged.
struct OptionRecord {
    std::string connectionTestUrl;

    static std::expected<OptionRecord, std::string> fromJson(const std::string &text);
};

} // namespace qelcore
