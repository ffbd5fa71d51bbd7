#pragma once
// Outside text (the service, a page) is cut before anything lays it out or
// keeps it: a screen that lays out a text of megabytes stops the window for
// as long as that takes.

#include <QString>

namespace qel {

// A toast, a loading card, a title or a service message is read at a
// glance: a longer text is cut to this many characters and "…", so that
// laying it out stays cheap whatever was sent.
inline constexpr qsizetype kReadableTextLength = 200;

// The text cut to `length` characters and "…"; as it is when not longer.
inline QString readableText(const QString& text, qsizetype length = kReadableTextLength)
{
    if (text.size() <= length)
        return text;
    qsizetype end = length;
    // Never half a character.
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end) + u'…';
}

}  // namespace qel
