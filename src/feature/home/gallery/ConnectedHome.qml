import QtQuick
import Qel.Home

// The home page connected, the orb at a moment of its orbit.
HomePage {
    orbTime: 0.75
}
