import QtQuick
import Qt5Compat.GraphicalEffects
import Qel.Ui
import Qel.Router
import Qel.About

// About the product: the brand with the application's name and version,
// who we are, the mission, and privacy with the links to the terms of
// service and the privacy policy.
QelPageScaffold {
    id: page
    objectName: "aboutPage"

    title: Texts.t.text("about.title")
    onBackRequested: Navigation.back()

    AboutViewModel {
        id: vm
    }

    // Lines 1.55 times the text size apart.
    component BodyText: Text {
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        lineHeightMode: Text.FixedHeight
        lineHeight: Math.round(14 * 1.55)
        font: Kit.textStyle(Theme.body, 14, 400)
        color: Theme.textSecondary
    }

    Flickable {
        id: list
        objectName: "aboutList"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.height + 4 + 28
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick

        Column {
            id: column
            x: 20
            y: 4
            width: list.width - 40

            QelGlass {
                objectName: "heroCard"
                width: parent.width
                leftPadding: 20
                rightPadding: 20
                topPadding: 28
                bottomPadding: 22
                radius: 24

                Column {
                    width: parent.width

                    QelRocketMark {
                        anchors.horizontalCenter: parent.horizontalCenter
                        size: 72
                    }

                    Item { width: 1; height: 14 }

                    Item {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: brandWord.implicitWidth
                        height: brandWord.implicitHeight
                        Accessible.role: Accessible.StaticText
                        Accessible.name: brandWord.text

                        // The word is drawn only through the gradient, so
                        // both palettes show the same two colours.
                        Text {
                            id: brandWord
                            textFormat: Text.PlainText
                            text: "QEL"
                            visible: false
                            font: Kit.textStyle(Theme.display, 30, 900, 4)
                            color: Theme.white
                        }
                        LinearGradient {
                            objectName: "brandWord"
                            anchors.fill: brandWord
                            source: brandWord
                            start: Qt.point(0, 0)
                            end: Qt.point(width, height)
                            gradient: Gradient {
                                GradientStop { position: 0; color: Theme.indigo }
                                GradientStop { position: 1; color: Theme.violet }
                            }
                        }
                    }

                    Item { width: 1; height: 8; visible: versionPill.visible }

                    Rectangle {
                        id: versionPill
                        objectName: "versionPill"
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: vm.versionText !== ""
                        width: versionText.implicitWidth + 24
                        height: versionText.implicitHeight + 10
                        radius: height / 2
                        color: Theme.fill
                        border.width: 1
                        border.color: Theme.border

                        Text {
                            id: versionText
                            objectName: "versionText"
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            text: vm.versionText
                            font: Kit.textStyle(Theme.label, 12, 600)
                            color: Theme.textMuted
                        }
                    }

                    Item { width: 1; height: 18 }

                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: Texts.t.text("about.intro")
                        font: Kit.textStyle(Theme.sectionTitle, 16, 800)
                        color: Theme.textPrimary
                    }

                    Item { width: 1; height: 8 }

                    BodyText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: Texts.t.text("about.introDesc")
                    }
                }
            }

            Item { width: 1; height: 20 }

            QelGlass {
                objectName: "missionCard"
                width: parent.width
                padding: 18
                radius: 18

                Column {
                    width: parent.width
                    spacing: 12

                    AboutCardHeader {
                        width: parent.width
                        icon: "globe"
                        title: Texts.t.text("about.mission")
                    }
                    BodyText {
                        width: parent.width
                        text: Texts.t.text("about.missionDesc")
                    }
                }
            }

            Item { width: 1; height: 12 }

            QelGlass {
                objectName: "privacyCard"
                width: parent.width
                padding: 18
                radius: 18

                Column {
                    width: parent.width

                    AboutCardHeader {
                        width: parent.width
                        icon: "shield"
                        title: Texts.t.text("about.privacySecurity")
                    }
                    Item { width: 1; height: 12 }
                    BodyText {
                        width: parent.width
                        text: Texts.t.text("about.privacySecurityDesc")
                    }
                    Item { width: 1; height: 14 }
                    // The buttons' own padding sits left of the body text's edge.
                    Flow {
                        x: -10
                        width: parent.width + 10
                        spacing: 4

                        QelTextButton {
                            objectName: "termsLink"
                            label: Texts.t.text("about.termsOfService")
                            underline: true
                            fontSize: 14
                            onClicked: Navigation.push("/terms")
                        }
                        QelTextButton {
                            objectName: "privacyLink"
                            label: Texts.t.text("about.privacyPolicy")
                            underline: true
                            fontSize: 14
                            onClicked: Navigation.push("/privacy")
                        }
                    }
                }
            }
        }
    }
}
