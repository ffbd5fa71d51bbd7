#pragma once
// What the splash screen shows: the start-up's progress text and fraction,
// the timeline of its animation, and the hand-shake with the start-up (the
// launch it waits for, the finish it reports, also when it goes away).

#include "core/ui/view_model.h"
#include "feature/splash/splash_timeline.h"

#include <QString>

namespace qel {

class SplashViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool launched READ launched NOTIFY launchedChanged)
    // The animation's state, read on every frame while it runs.
    Q_PROPERTY(bool animation READ animation NOTIFY frame)
    Q_PROPERTY(bool looping READ looping NOTIFY frame)
    Q_PROPERTY(bool finished READ finished NOTIFY frame)
    Q_PROPERTY(int rocketFrame READ rocketFrame NOTIFY frame)
    Q_PROPERTY(double time READ time NOTIFY frame)
    Q_PROPERTY(double startAt READ startAt NOTIFY frame)
    Q_PROPERTY(double loopAt READ loopAt NOTIFY frame)
    Q_PROPERTY(double launchAt READ launchAt NOTIFY frame)
    // Set by the screen: frames are made only while it is on screen.
    Q_PROPERTY(bool onScreen READ onScreen WRITE setOnScreen NOTIFY onScreenChanged)
public:
    // Assets that are not there after this long leave the splash still.
    static constexpr qint64 kPrepareLimitMs = 1500;

    explicit SplashViewModel(QObject* parent = nullptr);
    ~SplashViewModel() override;

    QString text() const { return m_text; }
    double progress() const { return m_progress; }
    bool launched() const { return m_launched; }
    // The vector animation plays; otherwise the still rocket shows (no
    // animation, or motion reduced).
    bool animation() const { return m_timeline.mode() == SplashTimeline::Mode::animated; }
    bool looping() const { return m_timeline.looping(); }
    bool finished() const { return m_timeline.finished(); }
    int rocketFrame() const;
    double time() const { return m_timeline.time(); }
    double startAt() const { return m_timeline.moment().startAt; }
    double loopAt() const { return m_timeline.moment().loopAt; }
    double launchAt() const { return m_timeline.moment().launchAt; }
    SplashTimeline& timeline() { return m_timeline; }
    bool onScreen() const { return m_onScreen; }
    void setOnScreen(bool onScreen);

    // The rocket animation loaded (true) or failed (false).
    Q_INVOKABLE void animationLoaded(bool ok);
    // Reports the finish to the start-up (once).
    Q_INVOKABLE void finish();

signals:
    void textChanged();
    void progressChanged();
    void launchedChanged();
    void frame();
    void onScreenChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    QString m_text;
    double m_progress = 0;
    bool m_launched = false;
    bool m_onScreen = true;
    SplashTimeline m_timeline;
    Timer m_prepareLimit;
};

}  // namespace qel
