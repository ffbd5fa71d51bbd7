import QtQuick
import Qel.Ui
import Qel.Splash

// The splash while the start-up runs: the rocket on an indigo sky with
// expanding rings, the branding below, and the progress pill once the
// rocket loops. When the start-up is done the rocket leaves, the sky shows
// a trail and speed streaks, the branding slides out, and the splash tells
// the start-up it finished. Without its animation the splash shows the
// still rocket and finishes as soon as the start-up is done.
Rectangle {
    id: root
    objectName: "splashScreen"
    color: Theme.indigo

    SplashViewModel {
        id: splash
        objectName: "splashModel"
        onScreen: root.Motion.onScreen
    }

    SplashSky {
        objectName: "splashSky"
        anchors.fill: parent
        time: splash.time
        startAt: splash.startAt
        loopAt: splash.loopAt
        launchAt: splash.launchAt
    }

    Item {
        id: rocketBox
        width: 240
        height: 240
        anchors.centerIn: parent

        // The vector animation lives in its own file: when its player is
        // not there, only this loader fails and the still rocket stays.
        Loader {
            id: animation
            objectName: "splashAnimation"
            anchors.fill: parent
            source: "SplashRocketAnimation.qml"
            // Hidden by opacity, not visibility: a player made visible again
            // redraws, and it keeps no frame to redraw.
            opacity: splash.animation ? 1 : 0
            onStatusChanged: {
                if (status === Loader.Error)
                    splash.animationLoaded(false)
            }
        }
        readonly property int outcome: animation.item ? animation.item.outcome : 0
        onOutcomeChanged: {
            if (outcome !== 0)
                splash.animationLoaded(outcome > 0)
            showFrame()
        }
        function showFrame() {
            if (animation.item)
                animation.item.show(splash.rocketFrame)
        }
        Connections {
            target: splash
            function onFrame() { rocketBox.showFrame() }
        }

        Image {
            objectName: "splashStillRocket"
            anchors.fill: parent
            visible: !splash.animation
            // Drawn off the window's thread: the animation usually shows
            // instead, and the splash's first frame need not wait for it.
            asynchronous: true
            source: Assets.image("splash/splash_rocket.svg")
            sourceSize: Qt.size(240, 240)
            fillMode: Image.PreserveAspectFit
        }
    }

    SplashProgress {
        objectName: "splashProgress"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 70
        anchors.rightMargin: 70
        anchors.bottomMargin: 150
        text: splash.text
        value: splash.progress
        opacity: splash.looping ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: Theme.reduceMotion ? 0 : 350 }
        }
    }

    SplashBranding {
        objectName: "splashBranding"
        width: 200
        height: 80
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 40
        time: splash.time
        startAt: splash.startAt
        loopAt: splash.loopAt
        launchAt: splash.launchAt
    }

    Component.onDestruction: splash.finish()
}
