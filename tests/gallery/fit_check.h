#pragma once
// The gallery's fit check: every shown text that does not fit its box
// (elided, spilling over its width or height, past a clipping parent or
// the window's edge), broken inside a word, or drawn below 10 pixels, and
// every dialog action that its scroll area hides.

#include <QQuickItem>
#include <QSize>
#include <QStringList>

namespace qel::fitcheck {

// What does not fit under item in a window of this size, one line each.
QStringList misfits(QQuickItem* item, const QSize& window);

}  // namespace qel::fitcheck
