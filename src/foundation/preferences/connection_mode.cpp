/*
 * Maps a connection mode to its stored name and back.
 */
#include "foundation/preferences/connection_mode.h"

namespace qel {

QString enumName(ConnectionMode mode)
{
    return mode == ConnectionMode::global ? QStringLiteral("global") : QStringLiteral("smart");
}

ConnectionMode connectionModeFromName(const QString& text)
{
    // Names are compared through enumName(), so both directions share one spelling; "Global" or an
    // empty text gives smart.
    for (ConnectionMode mode : {ConnectionMode::smart, ConnectionMode::global}) {
        if (enumName(mode) == text)
            return mode;
    }
    return ConnectionMode::smart;
}

}  // namespace qel
