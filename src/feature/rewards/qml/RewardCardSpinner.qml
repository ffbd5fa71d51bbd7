import QtQuick
import Qel.Ui

Item {
    width: 20
    height: 32
    QelSpinner { y: 6; size: 20 }
}
