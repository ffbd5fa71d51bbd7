#pragma once
// What the first screen after the splash needs, prepared while the splash
// plays: the application tree's and home's QML files are loaded and their
// types resolved (the modules and plugins they import included) in the
// background, so the hand-over only makes the objects.

#include <QList>
#include <QUrl>

class QQmlEngine;
class QQuickWindow;

namespace qel {

// The files warmed: the application tree and the home page.
QList<QUrl> warmedScreens();

// Starts loading them once the window has shown its first frame; the loaded
// components stay with the engine.
void warmFirstScreens(QQmlEngine& engine, QQuickWindow& window);

}  // namespace qel
