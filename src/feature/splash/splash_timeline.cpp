#include "feature/splash/splash_timeline.h"

#include <algorithm>
#include <cmath>

namespace qel {

qint64 SplashTimeline::span(double from, double to) { return std::llround((to - from) * kFrames * 1000 / 30); }

SplashTimeline::SplashTimeline(QObject* parent) : QObject(parent) {}

double SplashTimeline::now() const { return double(Clock::instance().elapsedMs() - m_originMs) / 1000.0; }

void SplashTimeline::prepared(bool animation, bool reduceMotion)
{
    if (m_mode != Mode::undecided || m_finished)
        return;
    if (!animation) {
        m_mode = Mode::still;
    } else if (reduceMotion) {
        // Every one-shot effect at its end, the rocket where the intro
        // leaves it, the progress shown; nothing repaints until the end.
        m_mode = Mode::reduced;
        m_phase = Phase::loop;
        m_startAt = -1e6;
        m_looping = true;
    } else {
        m_mode = Mode::animated;
        m_originMs = Clock::instance().elapsedMs() + kStartDelayMs;
        m_phaseTimer.start(kStartDelayMs, [this] { start(); });
        return;
    }
    emit frame();
    if (m_launched)
        finish();
}

void SplashTimeline::at(double seconds, std::function<void()> fn)
{
    const qint64 dueMs = m_originMs + std::llround(seconds * 1000);
    m_phaseTimer.start(std::max<qint64>(0, dueMs - Clock::instance().elapsedMs()), std::move(fn));
}

void SplashTimeline::start()
{
    // The origin was fixed when the wait began: a late wake-up here or at
    // any later phase end does not push the phases after it back.
    m_time = now();
    m_startAt = 0;
    m_phase = Phase::intro;
    startTicker();
    at(span(0, kIntroEnd) / 1000.0, [this] { introDone(); });
    emit frame();
}

void SplashTimeline::introDone()
{
    m_time = now();
    m_loopAt = span(0, kIntroEnd) / 1000.0;
    m_looping = true;
    emit frame();
    // A start-up that ended during the intro goes straight to the outro (the
    // progress has only just begun to show).
    if (m_launched) {
        outro();
        return;
    }
    m_phase = Phase::loop;
    m_passAt = m_loopAt;
    at(m_passAt + span(kIntroEnd, kLoopEnd) / 1000.0, [this] { passDone(); });
}

void SplashTimeline::passDone()
{
    m_time = now();
    ++m_passes;
    m_passAt += span(kIntroEnd, kLoopEnd) / 1000.0;
    // The launch is noticed only here, at the end of a pass.
    if (m_launched) {
        outro();
        return;
    }
    at(m_passAt + span(kIntroEnd, kLoopEnd) / 1000.0, [this] { passDone(); });
    emit frame();
}

void SplashTimeline::outro()
{
    m_outroFrom = m_phase == Phase::intro ? kIntroEnd : kLoopEnd;
    // From where the pass or the intro was due to end, as the rocket is drawn.
    m_launchAt = m_phase == Phase::intro ? m_loopAt : m_passAt;
    m_phase = Phase::outro;
    m_looping = false;
    at(m_launchAt + span(kLoopEnd, 1) / 1000.0, [this] { finish(); });
    emit frame();
}

void SplashTimeline::launch()
{
    if (m_launched)
        return;
    m_launched = true;
    // Nothing to play out without motion; the animation notices it itself.
    if (m_mode == Mode::still || m_mode == Mode::reduced)
        finish();
}

void SplashTimeline::finish()
{
    if (m_finished)
        return;
    if (m_mode == Mode::animated && m_phase != Phase::waiting)
        m_time = now();
    m_rocketAtFinish = rocket();
    m_ticker.stop();
    m_phaseTimer.stop();
    m_finished = true;
    m_phase = Phase::finished;
    emit frame();
    emit finishedChanged();
}

void SplashTimeline::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (!shown) {
        m_ticker.stop();
    } else if (m_mode == Mode::animated && m_phase != Phase::waiting && !m_finished) {
        startTicker();
        tick();
    }
}

void SplashTimeline::startTicker()
{
    if (m_shown)
        m_ticker.start(kTickMs, [this] { tick(); }, true);
}

void SplashTimeline::tick()
{
    m_time = now();
    emit frame();
}

double SplashTimeline::rocket() const
{
    switch (m_phase) {
    case Phase::waiting:
        return 0;
    case Phase::intro:
        return kIntroEnd * std::clamp(m_time / 0.6, 0.0, 1.0);
    case Phase::loop:
        if (m_mode != Mode::animated)
            return kIntroEnd;
        return kIntroEnd + (kLoopEnd - kIntroEnd) * std::clamp((m_time - m_passAt) / 1.2, 0.0, 1.0);
    case Phase::outro:
        return m_outroFrom + (1 - m_outroFrom) * std::clamp(m_time - m_launchAt, 0.0, 1.0);
    case Phase::finished:
        return m_rocketAtFinish;
    }
    return 0;
}

}  // namespace qel

#include "moc_splash_timeline.cpp"
