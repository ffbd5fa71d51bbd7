#pragma once
// What the first screen after the splash needs, prepared while the splash
// plays: home's QML file is loaded and its types resolved (the modules and
// plugins it imports included) in the background, so the hand-over only
// makes the objects. The application tree itself needs no warming: the
// window's file names it, so it is resolved with the window.

#include <QList>
#include <QUrl>

class QQmlEngine;
class QQuickWindow;

namespace qel {

// The files warmed: the home page.
QList<QUrl> warmedScreens();

// Starts loading them once the window has shown its first frame; the loaded
// components stay with the engine.
void warmFirstScreens(QQmlEngine& engine, QQuickWindow& window);

// Once the window has drawn its next frame (the first of the application
// tree, the splash and its pictures gone), gives the heap the start-up freed
// back to the system.
void releaseStartupMemoryAfterNextFrame(QQuickWindow& window);

}  // namespace qel
