import QtQuick
import Qel.Ui

// Pages swiped left and right. It shows one page made from `page` for the
// current pageKey; a new key slides the new page in (from the right when
// the index rose, from the left when it fell; the last direction when the
// index stayed) while the old one slides out. A swipe asks for the next or
// previous page (pageRequested); the caller sets index and pageKey. The page
// component declares `property var pageKey`, which is set when the page is
// made and never changes, so an outgoing page keeps showing what it showed.
//   QelGroupPager {
//       index: vm.groupIndex; count: vm.groupCount; pageKey: vm.groupId
//       page: Component { GroupList { property var pageKey; group: vm.group(pageKey) } }
//       onPageRequested: (i) => vm.showGroup(i)
//   }
Item {
    id: root

    property int index: 0
    property int count: 0
    property var pageKey: index
    property Component page
    property string label

    // +1 after moving to a higher index, -1 after a lower one.
    property int direction: 1
    readonly property Item currentPage: _current ? _current.pageItem : null

    property int _shownIndex: index
    property Item _current: null

    signal pageRequested(int index)

    implicitHeight: currentPage ? currentPage.implicitHeight : 0
    clip: true

    Accessible.role: Accessible.Pane
    Accessible.name: label

    onIndexChanged: {
        direction = Kit.pagerDirection(_shownIndex, index, direction)
        _shownIndex = index
    }
    // Index and key usually change together; the swap waits for both.
    onPageKeyChanged: Qt.callLater(swap)
    onPageChanged: Qt.callLater(swap)
    Component.onCompleted: swap()

    function swap() {
        if (!page || (_current && _current.key === pageKey && _current.source === page))
            return
        const old = _current
        _current = slotComponent.createObject(stage, { key: pageKey, source: page })
        if (!old)
            return
        if (Theme.reduceMotion || width <= 0) {
            old.destroy()
            return
        }
        const shift = direction * width / 4
        slideIn.createObject(root, { target: _current, fromX: shift }).start()
        slideOut.createObject(root, { target: old, toX: -shift }).start()
    }

    Item {
        id: stage
        anchors.fill: parent
    }

    Component {
        id: slotComponent
        Item {
            id: slot
            property var key
            property Component source
            property Item pageItem: null
            width: stage.width
            height: stage.height
            Component.onCompleted: {
                pageItem = source.createObject(slot, { pageKey: key })
                if (pageItem)
                    pageItem.width = Qt.binding(() => slot.width)
            }
        }
    }

    Component {
        id: slideIn
        ParallelAnimation {
            id: anim
            property Item target
            property real fromX
            NumberAnimation { target: anim.target; property: "x"; from: anim.fromX; to: 0; duration: 280; easing.type: Easing.OutCubic }
            NumberAnimation { target: anim.target; property: "opacity"; from: 0; to: 1; duration: 280; easing.type: Easing.OutCubic }
            onFinished: anim.destroy()
        }
    }
    Component {
        id: slideOut
        ParallelAnimation {
            id: anim
            property Item target
            property real toX
            NumberAnimation { target: anim.target; property: "x"; to: anim.toX; duration: 280; easing.type: Easing.InCubic }
            NumberAnimation { target: anim.target; property: "opacity"; to: 0; duration: 280; easing.type: Easing.InCubic }
            onFinished: {
                if (anim.target)
                    anim.target.destroy()
                anim.destroy()
            }
        }
    }

    DragHandler {
        id: drag
        target: null
        yAxis.enabled: false
        onActiveChanged: {
            if (active)
                return
            const to = Kit.pagerTarget(root.index, root.count, Kit.pagerStep(centroid.velocity.x, translation.x))
            if (to >= 0)
                root.pageRequested(to)
        }
    }
}
