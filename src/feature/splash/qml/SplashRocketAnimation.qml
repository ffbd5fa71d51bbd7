import QtQuick
import Qt.labs.lottieqt

// The rocket animation (84 frames), shown at the frame it is given.
LottieAnimation {
    id: rocket
    property int frame: 0
    // 1 once the file is read, -1 when it cannot be, 0 before.
    readonly property int outcome: status === LottieAnimation.Ready ? 1 : status === LottieAnimation.Error ? -1 : 0

    source: "qrc:/qel/assets/lottie/qel_splash_rocket.json"
    autoPlay: false
    quality: LottieAnimation.HighQuality
    onFrameChanged: gotoAndStop(frame)
    onOutcomeChanged: {
        if (outcome > 0)
            gotoAndStop(frame)
    }
}
