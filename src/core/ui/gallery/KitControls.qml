import QtQuick
import Qel.Ui

// The small parts: toggles, spinners, pills, section titles, settings rows,
// the empty note, glass panels, and keyboard focus on a toggle.
Rectangle {
    id: root
    color: Theme.background
    implicitHeight: column.implicitHeight + 40

    component Caption: Text {
        width: column.width
        wrapMode: Text.Wrap
        font: Theme.caption
        color: Theme.textMuted
    }

    Column {
        id: column
        x: 20
        y: 20
        width: Math.min(parent.width - 40, 720)
        spacing: 12

        Caption { text: "QelToggle: off, on, disabled off/on, focused" }
        Row {
            spacing: 12
            QelToggle { value: false }
            QelToggle { value: true }
            QelToggle { value: false; enabled: false }
            QelToggle { value: true; enabled: false }
            QelToggle { id: focusedToggle; value: true }
        }

        Caption { text: "QelSpinner 18, 20, 24, 32; QelTinyPill" }
        Row {
            spacing: 12
            QelSpinner { size: 18 }
            QelSpinner { size: 20 }
            QelSpinner { size: 24 }
            QelSpinner { size: 32 }
            QelTinyPill { anchors.verticalCenter: parent.verticalCenter; text: "NEW"; color: Theme.positive }
            QelTinyPill { anchors.verticalCenter: parent.verticalCenter; text: "VIP"; color: Theme.accent }
            QelTinyPill { anchors.verticalCenter: parent.verticalCenter; text: "-20%"; color: Theme.orange }
        }

        QelGlass {
            width: parent.width
            Column {
                width: parent.width
                QelSectionTitle { width: parent.width; title: "Connection" }
                QelSettingsRow {
                    width: parent.width
                    title: "Kill switch"
                    subtitle: "Blocks traffic when the tunnel drops"
                    icon: "shield"
                    trailing: QelToggle { value: true }
                }
                QelSettingsRow { width: parent.width; title: "Language"; subtitle: "English"; icon: "globe" }
                QelSettingsRow { width: parent.width; title: "No action"; icon: "info"; enabled: false }
                QelSettingsRow { width: parent.width; title: "Delete account"; icon: "trash"; danger: true }
                QelSectionTitle {
                    width: parent.width
                    title: "With a trailing icon"
                    trailing: AppIcon { name: "star"; size: 18; color: Theme.amber }
                }
            }
        }

        Caption { text: "QelGlass: tappable, own colours" }
        Row {
            spacing: 12
            QelGlass {
                tappable: true
                Text { text: "Tappable panel"; font: Theme.bodyStrong; color: Theme.textPrimary }
            }
            QelGlass {
                color: Theme.alpha(Theme.positive, 0.14)
                borderColor: Theme.alpha(Theme.positive, 0.4)
                radius: 14
                padding: 12
                Text { text: "Own colours"; font: Theme.bodyStrong; color: Theme.positiveText }
            }
        }

        Caption { text: "QelEmptyNote: with and without retry" }
        QelEmptyNote { width: parent.width; message: "No connections recorded yet"; showRetry: false }
        QelEmptyNote { width: parent.width; message: "The list could not be loaded"; showRetry: true }
    }

    function showFocus() { focusedToggle.forceActiveFocus(Qt.TabFocusReason) }
}
