#include "bootstrap/web_graphics.h"

#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSGRendererInterface>

// Qt's setter of the context every new context shares with (QtGui exports it
// for its own modules; the web engine reads it back through
// QOpenGLContext::globalShareContext()).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace qel {

namespace {

void shareWindowContext(QQuickWindow* window)
{
    auto* ri = window->rendererInterface();
    if (!ri || ri->graphicsApi() != QSGRendererInterface::OpenGLRhi)
        return;
    auto* context =
        static_cast<QOpenGLContext*>(ri->getResource(window, QSGRendererInterface::OpenGLContextResource));
    if (!context || QOpenGLContext::globalShareContext())
        return;
    qt_gl_set_global_share_context(context);
    // No context made after it may share with one that is gone.
    QObject::connect(
        context, &QOpenGLContext::aboutToBeDestroyed, context,
        [context] {
            if (QOpenGLContext::globalShareContext() == context)
                qt_gl_set_global_share_context(nullptr);
        },
        Qt::DirectConnection);
}

}  // namespace

void shareWindowGraphicsWithWebPages(QQuickWindow& window)
{
    QQuickWindow* w = &window;
    // The scene graph starts on the thread that renders, before its first
    // frame: the connection runs there.
    QObject::connect(
        w, &QQuickWindow::sceneGraphInitialized, w, [w] { shareWindowContext(w); }, Qt::DirectConnection);
    if (w->isSceneGraphInitialized())
        shareWindowContext(w);
}

}  // namespace qel
