#pragma once
// The line-permission code of the last refused request; the home screen
// listens to it and opens its dialog.

#include "core/api/response_failure.h"
#include "foundation/providers/provider_container.h"

#include <exception>
#include <optional>

namespace qel {

extern const Provider<ValueHolder<std::optional<int>>> linePermissionPromptProvider;

// 40042 to 40045 of a QelApiException or of a service failure; else nothing.
std::optional<int> linePermissionCode(const std::exception_ptr& error);
std::optional<int> linePermissionCode(const ResponseFailure& failure);
std::optional<int> linePermissionCode(int code);

}  // namespace qel
