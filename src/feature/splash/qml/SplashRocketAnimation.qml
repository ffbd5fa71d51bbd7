import QtQuick
import Qt.labs.lottieqt

// The rocket animation (84 frames), shown at the frame it is told. The
// player draws a frame once and forgets it, so a frame is asked for only
// when it changes (asking again for the shown one would draw it empty).
LottieAnimation {
    id: rocket
    // 1 once the file is read, -1 when it cannot be, 0 before.
    readonly property int outcome: status === LottieAnimation.Ready ? 1 : status === LottieAnimation.Error ? -1 : 0
    property int shown: -1

    function show(frame) {
        if (outcome > 0 && frame !== shown) {
            shown = frame
            gotoAndStop(frame)
        }
    }

    source: "qrc:/qel/assets/lottie/qel_splash_rocket.json"
    autoPlay: false

}
