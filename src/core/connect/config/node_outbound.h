#pragma once
// The outbound of one service node, built from the raw node object the
// service sent (kept by the node payload cache).

#include "core/api/api_readers.h"

namespace qel {

// The outbound for payload under tag; throws QelApiException -2 for a node
// that is incomplete, lacks its cipher or uses another protocol.
api::Json nodeOutbound(const api::Json& payload, const QString& tag);

// The "tls" object: always verified against the server name.
api::Json nodeTls(const QString& sni);

}  // namespace qel
