#pragma once
// Where the application's layers show context-free notifications: the four
// toast kinds with their default durations, and the one blocking loading
// indicator. The shell implements it; tests record the calls.

#include "foundation/utils/readable_text.h"

#include <QString>
#include <optional>

namespace qel {

class ToastSink {
public:
    virtual ~ToastSink() = default;
    virtual void info(const QString& message, int durationMs = 2500) = 0;
    virtual void success(const QString& message, int durationMs = 2000) = 0;
    virtual void warning(const QString& message, int durationMs = 2500) = 0;
    virtual void error(const QString& message, int durationMs = 3000) = 0;
    // One loading indicator at a time; a second call only changes its message.
    virtual void loading(const QString& message) = 0;
    // Dismisses the loading indicator and every toast on screen.
    virtual void hide() = 0;

    // A toast a web page asked for: "success", "error", "warning" or any
    // other kind (info), with its own duration or none. It answers an id
    // that dismiss() takes down before its time, so that a page's toasts
    // go with the page; 0 when this sink keeps no ids.
    virtual quint64 pageToast(const QString& kind, const QString& message, std::optional<int> durationMs)
    {
        if (kind == u"success")
            durationMs ? success(message, *durationMs) : success(message);
        else if (kind == u"error")
            durationMs ? error(message, *durationMs) : error(message);
        else if (kind == u"warning")
            durationMs ? warning(message, *durationMs) : warning(message);
        else
            durationMs ? info(message, *durationMs) : info(message);
        return 0;
    }
    virtual void dismiss(quint64 /*id*/) {}
};

}  // namespace qel
