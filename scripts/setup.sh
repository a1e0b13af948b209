# Shared set-up for scripts/run and scripts/test: installs the Debian packages
# the build needs (only the missing ones) and configures and builds into build/.
# Sourced, not run.

KANTARI_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
KANTARI_BUILD="$KANTARI_ROOT/build"
# The checking build: clang with AddressSanitizer and UndefinedBehaviorSanitizer,
# the test programs and the fuzz targets.
KANTARI_CHECK_BUILD="$KANTARI_ROOT/build-check"

KANTARI_PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev libqt6opengl6-dev
  qt6-qpa-plugins qt6-translations-l10n
  libgtest-dev googletest
  fonts-dejavu-core fonts-liberation
  xvfb xauth openbox xdotool x11-utils
  qt6-wayland sway grim wtype
  pulseaudio pulseaudio-utils
  desktop-file-utils appstream shared-mime-info libglib2.0-bin dpkg-dev lintian man-db
  clang libclang-rt-14-dev
  libminiupnpc-dev libnatpmp-dev
  # The router of the network-namespace check: miniupnpd's program alone
  # (the package "miniupnpd" would also set up a system service, asking
  # its questions), its client, nftables and ip.
  miniupnpd-nftables miniupnpc nftables iproute2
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

# Both builds compile their sources in batches (one compiler run for many
# files), which halves the processor time a fresh build takes.
kantari_build() {
  cmake -S "$KANTARI_ROOT" -B "$KANTARI_BUILD" -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON >/dev/null
  cmake --build "$KANTARI_BUILD" -j"$(nproc)"
}

# The test programs again in the checking build, the fuzz targets with it,
# and the program with its desktop files and documents (the install checks
# need them); no benchmarks or tools. The packed resources come from build/,
# so kantari_build runs first.
kantari_check_build() {
  cmake -S "$KANTARI_ROOT" -B "$KANTARI_CHECK_BUILD" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_UNITY_BUILD=ON \
    "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -gline-tables-only -DNDEBUG" \
    -DKANTARI_FUZZ=ON -DKANTARI_PACKED_QRC="$KANTARI_BUILD/resources/packed/kantari.qrc" >/dev/null
  cmake --build "$KANTARI_CHECK_BUILD" -j"$(nproc)" \
    --target kantari_tests kantari kantari_desktop_icons kantari_docs kantari_fuzz
}
