import QtQuick
import Qel.Ui
import Qel.App

// The start dialogs the home screen shows while the application state asks
// for them: the update, the membership-required prompt and the first-use
// agreement. Each opens when its flag goes up and puts it down when closed
// (the agreement through its answers).
Item {
    id: host

    Loader {
        objectName: "updateDialogLoader"
        active: AppNotifier.updateDialogOpen
        // Once the host is in its window.
        onLoaded: Qt.callLater(() => { if (item) item.open() })
        sourceComponent: UpdateDialog {
            forced: AppNotifier.isUpdateForced
        }
    }
    Loader {
        objectName: "vipRequiredDialogLoader"
        active: AppNotifier.vipRequiredDialogOpen
        // Once the host is in its window.
        onLoaded: Qt.callLater(() => { if (item) item.open() })
        sourceComponent: VipRequiredDialog {}
    }
    Loader {
        objectName: "firstUseDialogLoader"
        active: AppNotifier.firstUseOpen
        // Once the host is in its window.
        onLoaded: Qt.callLater(() => { if (item) item.open() })
        sourceComponent: FirstUseAgreementDialog {}
    }
}
