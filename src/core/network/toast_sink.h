#pragma once
// Where the application's layers show context-free notifications: the four
// toast kinds with their default durations, and the one blocking loading
// indicator. The shell implements it; tests record the calls.

#include <QString>

namespace qel {

// A toast, a loading card or a title is read at a glance: a longer text
// (from a page or the service) is cut to this many characters and "…", so
// that laying it out stays cheap whatever was sent.
inline constexpr qsizetype kReadableTextLength = 200;
inline QString readableText(const QString& text)
{
    if (text.size() <= kReadableTextLength)
        return text;
    qsizetype end = kReadableTextLength;
    // Never half a character.
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end) + u'…';
}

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
};

}  // namespace qel
