#pragma once
// Web pages draw through the window's OpenGL context: the web engine renders
// into textures of contexts that share with Qt's global share context, and
// the window shows them. Rather than a share context of its own, made with
// the application object and idle until a page opens (a whole software GL
// context on machines without a graphics card), the window's context is that
// share context: the engine, loaded with the first page, finds it in place.

class QQuickWindow;

namespace qel {

// Makes the window's OpenGL context the one web pages share with, from its
// scene graph's start until its end. Call before the window first shows.
void shareWindowGraphicsWithWebPages(QQuickWindow& window);

}  // namespace qel
