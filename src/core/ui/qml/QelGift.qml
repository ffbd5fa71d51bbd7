import QtQuick
import Qel.Ui

// The gift picture (a ribboned box with a bow), drawn to any size.
GiftPicture {
    implicitWidth: 112
    implicitHeight: 112
    Accessible.ignored: true
}
