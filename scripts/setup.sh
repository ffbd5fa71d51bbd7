#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the client needs.
# Idempotent: when everything is already present it does nothing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-tools-dev qt6-tools-dev-tools qt6-svg-dev qt6-5compat-dev
  qt6-webengine-dev qt6-webengine-dev-tools qt6-webchannel-dev
  qt6-httpserver-dev qt6-websockets-dev
  libqt6sql6-sqlite libqt6opengl6-dev libgl-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml-workerscript
  qml6-module-qtquick-shapes qml6-module-qtwebengine qml6-module-qtwebchannel
  qml6-module-qt5compat-graphicaleffects qml6-module-qtqml
  qcoro-qt6-dev qtkeychain-qt6-dev nlohmann-json3-dev
  libssl-dev openssl
  xvfb xauth dbus dbus-x11 gnome-keyring libsecret-tools procps iproute2 curl
  libgl1-mesa-dri fonts-dejavu-core fonts-noto-core fonts-noto-cjk
  # Screens: the icon font and the flags are copied into the client's resources
  # at build time.
  fonts-material-design-icons-iconfont iso-flags-svg qml6-module-qt-labs-lottieqt
  # Tray tests: an X11 tray host on the test display, and the X protocol
  # library the test asks whether the icon was taken in.
  trayer libxcb1-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${#missing[@]} packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "setup: done"
