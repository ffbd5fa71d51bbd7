import QtQuick
import Qel.Ui

// The product's square brand mark (the application icon), at `size`.
Image {
    id: root
    property real size: 30

    width: size
    height: size
    source: Assets.image("app/app_icon.svg")
    sourceSize: Qt.size(Math.ceil(size * 2), Math.ceil(size * 2))
    fillMode: Image.PreserveAspectFit
    smooth: true
    Accessible.ignored: true
}
