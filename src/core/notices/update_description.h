#pragma once

#include "core/api/api_readers.h"

namespace qel::models {

// The readable text of an update's description: an object gives its title, a
// line break and its HTML body; tags become blanks, the common entities are
// decoded ("&amp;" last, so an escaped entity stays visible as written) and
// the ends are trimmed.
QString updateDescription(const api::Json& value);

}  // namespace qel::models
