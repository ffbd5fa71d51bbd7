import QtQuick
import Qel.Ui
import Qel.App

// A page behind one start dialog, as the home screen shows it.
Rectangle {
    property string dialog
    color: Theme.background

    Loader {
        active: parent.dialog === "update"
        // Once the host is in its window.
        onLoaded: Qt.callLater(() => { if (item) item.open() })
        sourceComponent: UpdateDialog {
            forced: AppNotifier.isUpdateForced
        }
    }
    Loader {
        active: parent.dialog === "vip"
        // Once the host is in its window.
        onLoaded: Qt.callLater(() => { if (item) item.open() })
        sourceComponent: VipRequiredDialog { }
    }
    Loader {
        active: parent.dialog === "firstUse"
        // Once the host is in its window.
        onLoaded: Qt.callLater(() => { if (item) item.open() })
        sourceComponent: FirstUseAgreementDialog { }
    }
}
