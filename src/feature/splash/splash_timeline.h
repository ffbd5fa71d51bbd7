#pragma once
// The splash's timing: once its assets are ready it waits briefly, plays the
// rocket's intro (frames 0-18 in 600 ms), then loop passes (18-54, 1200 ms
// each) while the start-up runs, and after the launch signal (noticed at the
// end of a pass, or right after the intro) the outro (to frame 84 in
// 1000 ms), then reports that it finished. Without the animation it stays
// still and finishes as soon as the launch comes. Time comes from the
// process clock, so tests and the gallery move it by hand.

#include "feature/splash/splash_moment.h"
#include "foundation/utils/clock.h"

#include <QObject>

namespace qel {

class SplashTimeline : public QObject {
    Q_OBJECT
public:
    // The rocket animation: 84 frames at 30 per second.
    static constexpr int kFrames = 84;
    static constexpr double kIntroEnd = 18.0 / 84;
    static constexpr double kLoopEnd = 54.0 / 84;
    // Milliseconds for a stretch between two positions of the animation.
    static qint64 span(double from, double to);
    static constexpr qint64 kStartDelayMs = 350;
    // How often the clock is read while the animation runs.
    static constexpr qint64 kTickMs = 16;

    enum class Phase { waiting, intro, loop, outro, finished };
    // With the animation, with the animation but motion reduced (the rocket
    // stands at the intro's end, nothing moves), or without it (still image).
    enum class Mode { undecided, animated, reduced, still };

    explicit SplashTimeline(QObject* parent = nullptr);

    // The assets were loaded (true) or are not there (false). Starts the
    // animation, or the still splash; only the first call counts.
    void prepared(bool animation, bool reduceMotion = false);
    // The start-up is done.
    void launch();
    // Whether the splash is on screen. Off, the clock stops being read for
    // frames (nothing is drawn), while the phases keep their times so the
    // hand-over is not held up; on again, the next frame shows where the
    // clock has got to.
    void setShown(bool shown);

    Phase phase() const { return m_phase; }
    Mode mode() const { return m_mode; }
    // The vector animation shows (moving or not).
    bool animation() const { return m_mode == Mode::animated || m_mode == Mode::reduced; }
    bool looping() const { return m_looping; }
    bool launched() const { return m_launched; }
    bool finished() const { return m_finished; }
    // Seconds since the animation started (0 before).
    double time() const { return m_time; }
    SplashMoment moment() const { return SplashMoment{m_time, m_startAt, m_loopAt, m_launchAt}; }
    // The rocket's position in its animation, 0..1.
    double rocket() const;
    int loopPasses() const { return m_passes; }

signals:
    // Every time the clock or a phase moved.
    void frame();
    void finishedChanged();

private:
    void start();
    // Runs fn when the splash's clock reaches seconds, at once if it passed.
    void at(double seconds, std::function<void()> fn);
    void introDone();
    void passDone();
    void outro();
    void finish();
    void tick();
    void startTicker();
    double now() const;

    Phase m_phase = Phase::waiting;
    Mode m_mode = Mode::undecided;
    bool m_looping = false;
    bool m_launched = false;
    bool m_finished = false;
    bool m_shown = true;
    double m_time = 0;
    double m_startAt = kNever;
    double m_loopAt = kNever;
    double m_launchAt = kNever;
    double m_passAt = 0;
    double m_outroFrom = kLoopEnd;
    double m_rocketAtFinish = 0;
    int m_passes = 0;
    qint64 m_originMs = 0;
    Timer m_phaseTimer;
    Timer m_ticker;
};

}  // namespace qel
