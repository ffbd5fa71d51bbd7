import QtQuick
import Qel.Ui
import Qel.Vip

// The membership page under the toast host, as the window shows it.
ToastHost {
    VIPPage {
        anchors.fill: parent
    }
}
