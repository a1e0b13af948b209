# Shared set-up for scripts/run and scripts/test: installs the Debian packages
# the build needs (only the missing ones) and configures and builds into build/.
# Sourced, not run.

KANTARI_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
KANTARI_BUILD="$KANTARI_ROOT/build"

KANTARI_PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev libqt6opengl6-dev
  qt6-qpa-plugins qt6-translations-l10n
  libgtest-dev googletest
  fonts-dejavu-core fonts-liberation
  xvfb xauth openbox xdotool x11-utils
  pulseaudio pulseaudio-utils
  desktop-file-utils appstream shared-mime-info libglib2.0-bin dpkg-dev
)

kantari_install_packages() {
  local missing=()
  for p in "${KANTARI_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q || true
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

kantari_build() {
  cmake -S "$KANTARI_ROOT" -B "$KANTARI_BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$KANTARI_BUILD" -j"$(nproc)"
}
