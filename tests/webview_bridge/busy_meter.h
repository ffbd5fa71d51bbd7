#pragma once
// How long a window's thread stays busy at a stretch, for the tests and the
// benchmark of big page messages.

#include <QElapsedTimer>
#include <QObject>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace qel::test {

inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The longest stretch the window's thread spent busy between two rounds of
// its event loop: its own CPU time, so that a loaded machine's waits do not
// count; the longest wall-clock gap is kept for the record. The windows' own
// drawing runs on the same thread (here a software renderer, which compiles
// a shader the first time a frame needs it: up to about 270 ms on a loaded
// machine), so it is measured apart and left out of what the messages cost.
class BusyMeter : public QObject {
public:
    BusyMeter()
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        connect(&m_tick, &QTimer::timeout, this, [this] {
            const double cpu = threadCpuMs();
            const qint64 wall = m_wall.elapsed();
            const double handling = cpu - m_lastCpu - m_drawnSinceTick;
            if (handling > m_maxHandlingMs) {
                m_maxHandlingMs = handling;
                m_maxHandlingStep = m_step;
            }
            m_maxWallMs = std::max(m_maxWallMs, wall - m_lastWall);
            m_drawnSinceTick = 0;
            m_lastCpu = cpu;
            m_lastWall = wall;
        });
        m_wall.start();
        m_lastCpu = threadCpuMs();
        m_tick.start(5);
    }
    void watchFrames(QQuickWindow* window)
    {
        connect(window, &QQuickWindow::beforeSynchronizing, this, [this] { m_frameStart = threadCpuMs(); },
                Qt::DirectConnection);
        connect(window, &QQuickWindow::frameSwapped, this, [this] {
            const double frame = threadCpuMs() - m_frameStart;
            m_drawnSinceTick += frame;
            m_maxFrameMs = std::max(m_maxFrameMs, frame);
        }, Qt::DirectConnection);
    }
    // Names the step of the test that follows.
    void step(const char* name) { m_step = name; }

    double maxHandlingMs() const { return m_maxHandlingMs; }
    const char* maxHandlingStep() const { return m_maxHandlingStep; }
    double maxFrameMs() const { return m_maxFrameMs; }
    qint64 maxWallMs() const { return m_maxWallMs; }

private:
    QTimer m_tick;
    QElapsedTimer m_wall;
    double m_lastCpu = 0;
    qint64 m_lastWall = 0;
    double m_frameStart = 0;
    double m_drawnSinceTick = 0;
    double m_maxHandlingMs = 0;
    double m_maxFrameMs = 0;
    qint64 m_maxWallMs = 0;
    const char* m_step = "start";
    const char* m_maxHandlingStep = "";
};

inline const QByteArray kToastWindow = R"(
import QtQuick
import Qel.Ui
ToastHost {
    Rectangle { anchors.fill: parent; color: Theme.background }
}
)";

}  // namespace qel::test
