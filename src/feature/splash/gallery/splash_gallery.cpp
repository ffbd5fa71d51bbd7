// The splash at its moments: the intro, a loop pass with the progress, and
// the launch.
#include "core/ui/gallery/gallery.h"
#include "core/ui/theme.h"
#include "feature/splash/splash_providers.h"
#include "feature/splash/splash_view_model.h"

#include <QImage>
#include <QQuickWindow>
#include <QTest>

namespace {

using namespace qel;

SplashViewModel* splashOf(gallery::Scene& s)
{
    return s.root->findChild<SplashViewModel*>(QStringLiteral("splashModel"));
}

// The splash moves here (the gallery otherwise reduces motion); its clock is
// the test clock.
void moving(gallery::Scene& s)
{
    s.container.overrideWith(reduceMotionProvider, [](Ref&) { return new ValueHolder<bool>(false); });
}

// The rocket's white body is in the window's picture of the player's box.
bool rocketShows(QQuickItem* box)
{
    const QImage picture = box->window()->grabWindow();
    const qreal dpr = picture.devicePixelRatio();
    const QRect area = box->mapRectToScene(QRectF(0, 0, box->width(), box->height())).toRect();
    int white = 0;
    for (int y = area.top(); y < area.bottom(); y += 2)
        for (int x = area.left(); x < area.right(); x += 2) {
            const QPoint at(int(x * dpr), int(y * dpr));
            if (!picture.rect().contains(at))
                continue;
            const QColor c = picture.pixelColor(at);
            if (c.red() > 235 && c.green() > 235 && c.blue() > 235)
                ++white;
        }
    return white > 100;
}

// Plays the animation up to ms after the intro began; the rocket's frame
// and the progress's fade are drawn before the picture.
void playTo(gallery::Scene& s, qint64 ms, qint64 launchAtMs = -1)
{
    SplashViewModel* splash = splashOf(s);
    // Without its assets the splash stays as it is: nothing to play.
    if (!QTest::qWaitFor([splash] { return splash->timeline().mode() != SplashTimeline::Mode::undecided; }, 5000))
        return;
    s.clock.advance(SplashTimeline::kStartDelayMs);
    for (qint64 t = 0; t < ms; t += SplashTimeline::kTickMs) {
        if (launchAtMs >= 0 && t >= launchAtMs && t < launchAtMs + SplashTimeline::kTickMs)
            s.container.read(splashLaunchProvider)->launch();
        s.clock.advance(SplashTimeline::kTickMs);
    }
    // The vector player draws frames on its own thread and loses one asked
    // for while another is still on its way: after the fast steps above, ask
    // for the frame before the last and then the last, each once it can be
    // drawn, until the window shows the rocket.
    QTest::qWait(300);
    auto* box = s.root->findChild<QQuickItem*>(QStringLiteral("splashAnimation"));
    QObject* player = box->property("item").value<QObject*>();
    for (int attempt = 0; attempt < 10 && !rocketShows(box); ++attempt) {
        QMetaObject::invokeMethod(player, "show", Q_ARG(QVariant, splash->rocketFrame() - 1));
        QTest::qWait(300);
        QMetaObject::invokeMethod(player, "show", Q_ARG(QVariant, splash->rocketFrame()));
        QTest::qWait(300);
    }
}

void progress(gallery::Scene& s, const char* text, double value)
{
    s.container.read(splashProgressProvider)->set(QString::fromUtf8(text));
    s.container.read(splashProgressValueProvider)->set(value);
}

const QString kSplash = QStringLiteral("qrc:/qt/qml/Qel/Splash/SplashScreenWithProgress.qml");

const bool intro = gallery::add({
    .name = "splash-intro",
    .source = kSplash,
    .fixture = [](gallery::Scene& s) {
        moving(s);
        progress(s, "Loading sb plugin...", 1.0 / 13);
    },
    .ready = [](gallery::Scene& s) { playTo(s, 300); },
});

const bool loop = gallery::add({
    .name = "splash-loop",
    .source = kSplash,
    .fixture = [](gallery::Scene& s) {
        moving(s);
        progress(s, "Checking API domain...", 9.0 / 13);
    },
    .ready = [](gallery::Scene& s) { playTo(s, 600 + 1200 + 700); },
});

const bool launch = gallery::add({
    .name = "splash-launch",
    .source = kSplash,
    .fixture = [](gallery::Scene& s) {
        moving(s);
        progress(s, "Ready to launch...", 1.0);
    },
    // Launched during the first loop pass: the outro follows the pass, 450 ms in.
    .ready = [](gallery::Scene& s) { playTo(s, 600 + 1200 + 450, 900); },
});

}  // namespace
