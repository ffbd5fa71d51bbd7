// Web pages draw through the window's OpenGL context: no share context
// exists before the window draws, the window's own is the one shared from
// its first frame, and it is withdrawn with the window, so no context made
// later shares with one that is gone.

#include "bootstrap/web_graphics.h"

#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtTest>

#include <memory>

class WebGraphicsTest : public QObject {
    Q_OBJECT

private slots:
    void windowContextIsSharedWhileTheWindowLives()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
        QVERIFY(!QOpenGLContext::globalShareContext());
        auto window = std::make_unique<QQuickWindow>();
        window->resize(120, 120);
        qel::shareWindowGraphicsWithWebPages(*window);
        QVERIFY(!QOpenGLContext::globalShareContext());

        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(window->isSceneGraphInitialized(), 60'000);
        auto* own = static_cast<QOpenGLContext*>(
            window->rendererInterface()->getResource(window.get(), QSGRendererInterface::OpenGLContextResource));
        QVERIFY(own);
        QCOMPARE(QOpenGLContext::globalShareContext(), own);

        window.reset();
        QVERIFY(!QOpenGLContext::globalShareContext());
    }
};

QTEST_MAIN(WebGraphicsTest)
#include "tst_web_graphics.moc"
