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
// Texts in `overlong` are shown too long on purpose (a scene showing how a
// control copes): they may not fit, and each one that is not shown or does
// fit is reported, so a stale declaration does not hide a later fault.
QStringList misfits(QQuickItem* item, const QSize& window, const QStringList& overlong = {});

}  // namespace qel::fitcheck
