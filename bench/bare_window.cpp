// The reference of the window benchmarks: the least a Qt Quick program of
// the same Qt does to show a 400x740 window. It prints "frame" once its
// first frame is on screen and then idles until it is terminated.

#include <QGuiApplication>
#include <QQuickView>
#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(Qt::white);
    view.resize(400, 740);
    bool first = true;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&first] {
        if (!first)
            return;
        first = false;
        std::puts("frame");
        std::fflush(stdout);
    });
    view.show();
    return app.exec();
}
