import QtQuick
import QtQuick.Controls
import Qel.Ui
import Qel.App

// A plain progress splash: the product name, the current step and a bar.
// When the start-up says launch, it fades out and reports that it finished.
Rectangle {
    id: root
    objectName: "splashScreen"
    color: Theme.darkTone.background

    SplashViewModel {
        id: splash
    }

    Column {
        anchors.centerIn: parent
        width: parent.width * 0.7
        spacing: 16

        Text {
            objectName: "splashTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "QEL"
            color: Theme.white
            font.pixelSize: 40
            font.bold: true
        }
        Text {
            objectName: "splashProgressText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: splash.text
            color: Theme.darkTone.textSecondary
            font.pixelSize: 14
        }
        ProgressBar {
            objectName: "splashProgressBar"
            width: parent.width
            from: 0
            to: 1
            value: splash.progress
        }
    }

    NumberAnimation on opacity {
        id: closing
        running: false
        from: 1
        to: 0
        duration: Theme.reduceMotion ? 0 : 300
        onFinished: splash.finish()
    }

    Connections {
        target: splash
        function onLaunchedChanged() {
            if (splash.launched)
                closing.start()
        }
    }

    Component.onDestruction: splash.finish()
}
