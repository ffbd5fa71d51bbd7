// The reference of the window benchmarks: the least a Qt Quick program of
// the same Qt does to show a 400x740 window. It prints "frame" once its
// first frame is on screen and then idles until it is terminated.
//   bench_bare_window [--disc SIZE [--fps RATE]]
// With --disc it animates, every frame, a disc of SIZE pixels (a gradient
// turning and a dot going round it): what a window showing one moving orb
// and nothing else costs. With --fps it moves the disc only about RATE
// times a second, at the screen's frames nearest to that (the frames
// between draw nothing), as a client whose motion needs no more does. A
// line "frames" on its standard input is answered with "frames N", the
// frames it has presented so far.

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

namespace {

QByteArray discQml(int size, double fps)
{
    return QByteArrayLiteral(R"(
import QtQuick
Item {
    anchors.fill: parent
    Rectangle {
        id: disc
        anchors.centerIn: parent
        width: %1; height: %1; radius: %1 / 2
        gradient: Gradient {
            GradientStop { position: 0; color: "#5b4ef0" }
            GradientStop { position: 1; color: "#20c0b0" }
        }
        Rectangle {
            width: 14; height: 14; radius: 7; color: "white"
            x: disc.width / 2 - 7 + Math.cos(disc.angle) * disc.width * 0.4
            y: disc.height / 2 - 7 + Math.sin(disc.angle) * disc.width * 0.4
        }
        property real angle: 0
        rotation: angle * 180 / Math.PI
    }
    FrameAnimation {
        property real due: 0
        running: true
        onTriggered: {
            due += frameTime
            if (due < %2)
                return
            disc.angle = (disc.angle + due * 2 * Math.PI / 9) % (2 * Math.PI)
            due = 0
        }
    }
}
)")
        .replace("%1", QByteArray::number(size))
        // The least time between two moves: four fifths of the rate's
        // interval, so the screen's frame nearest to it moves the disc.
        .replace("%2", QByteArray::number(fps > 0 ? 0.8 / fps : 0.0));
}

}  // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype discAt = args.indexOf(QStringLiteral("--disc"));
    const int disc = discAt >= 0 ? args.value(discAt + 1).toInt() : 0;
    const qsizetype fpsAt = args.indexOf(QStringLiteral("--fps"));
    const double fps = fpsAt >= 0 ? args.value(fpsAt + 1).toDouble() : 0;

    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(Qt::white);
    view.resize(400, 740);
    if (disc > 0) {
        QQmlComponent component(view.engine());
        component.setData(discQml(disc, fps), QUrl());
        auto* item = qobject_cast<QQuickItem*>(component.create());
        if (!item) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return 1;
        }
        item->setParent(&view);
        item->setParentItem(view.contentItem());
    }
    long frames = 0;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&frames] {
        if (frames++ > 0)
            return;
        std::puts("frame");
        std::fflush(stdout);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &view, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        if (QByteArray(buffer, int(n)).contains("frames")) {
            std::printf("frames %ld\n", frames);
            std::fflush(stdout);
        }
    });
    view.show();
    return app.exec();
}
