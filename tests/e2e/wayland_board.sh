#!/usr/bin/env bash
# The real program on a real Wayland compositor: sway without a screen
# (headless backend, software rendering) over a white desktop, the program
# on Qt's Wayland platform, screenshots with grim and keys with wtype. The
# board must reach the screen exactly in its own colours (nothing of the
# white desktop shows through), the arrow keys move the selection frame
# (the compositor does not let the program move the pointer), F3 frames the
# hinted cell and Enter plays the move there.
#
# sway refuses to run as root: as root the script runs everything as the
# system user kantari-e2e (created when missing). Exit code 77 (skipped)
# where the tools are missing or the compositor cannot start.
#
# Usage: wayland_board.sh KANTARI E2E_PROBE
set -uo pipefail

KANTARI=$1
PROBE=$2
USER_NAME=kantari-e2e
export LC_ALL=C.UTF-8

skip() {
  echo "SKIPPED: $*"
  exit 77
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in sway swaymsg grim wtype setpriv; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/setup.sh installs it)"
done
ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 \
  || skip "Qt's Wayland platform is missing (qt6-wayland; scripts/setup.sh installs it)"

work=$(mktemp -d)
chmod 755 "$work"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  if ! id "$USER_NAME" >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin "$USER_NAME" 2>/dev/null \
      || id "$USER_NAME" >/dev/null 2>&1 || skip "cannot create the user $USER_NAME for the compositor"
  fi
  as_user=(setpriv "--reuid=$USER_NAME" "--regid=$USER_NAME" --init-groups)
  chown "$USER_NAME:" "$work"
fi
# Runs a command as the compositor's user with only the session's environment.
run() {
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/runtime" \
    ${WAYLAND_DISPLAY:+WAYLAND_DISPLAY=$WAYLAND_DISPLAY} ${SWAYSOCK:+SWAYSOCK=$SWAYSOCK} "$@"
}

# Starts a command as the compositor's user in the background, output to
# the log; the pid (the command's own, the subshell execs it) joins pids.
pids=()
start() {
  local log=$1
  shift
  (exec "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/runtime" \
    ${WAYLAND_DISPLAY:+WAYLAND_DISPLAY=$WAYLAND_DISPLAY} ${SWAYSOCK:+SWAYSOCK=$SWAYSOCK} "$@") > "$log" 2>&1 &
  pids+=($!)
}
cleanup() {
  local status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    for log in sway program; do
      [ -f "$work/$log.log" ] && { echo "--- $log output:"; tail -n 20 "$work/$log.log"; }
    done
  fi
  # The program first, then the compositor (its background helper ends with it).
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null
    wait "${pids[i]}" 2>/dev/null
  done
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

run mkdir -m 700 "$work/runtime" "$work/config"
cat > "$work/sway.conf" <<'EOF'
output HEADLESS-1 resolution 1280x1024 position 0 0 bg #FFFFFF solid_color
focus_follows_mouse no
EOF
printf '[options]\r\nanief=no\r\ngamet=human\r\nbrdim=8\r\ntfigs=classic\r\nsndef=no\r\n[net]\r\nport=0\r\n' \
  > "$work/kantari.ini"
run cp "$work/kantari.ini" "$work/config/kantari.ini"

start "$work/sway.log" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway -c "$work/sway.conf"
for _ in $(seq 100); do
  socket=$(find "$work/runtime" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' -printf '%f\n' 2>/dev/null | head -1)
  ipc=$(find "$work/runtime" -maxdepth 1 -name 'sway-ipc.*' 2>/dev/null | head -1)
  [ -n "$socket" ] && [ -n "$ipc" ] && break
  kill -0 "${pids[0]}" 2>/dev/null || break
  sleep 0.1
done
if [ -z "${socket:-}" ] || [ -z "${ipc:-}" ]; then
  echo "--- sway output:"
  tail -n 10 "$work/sway.log"
  skip "the compositor did not start"
fi
export WAYLAND_DISPLAY=$socket SWAYSOCK=$ipc

start "$work/program.log" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=wayland "$KANTARI"

# The board as the next screenshot shows it: "FRAME X Y|none" and SHOWN or
# DIFFERS N, the probe's answer on one line.
shot=0
look() {
  shot=$((shot + 1))
  run grim "$work/shot$shot.png" >/dev/null 2>&1 || { echo "no screenshot"; return; }
  "$PROBE" screenshot "$work/shot$shot.png" "$1" | tr '\n' ' ' | sed 's/ $//'
}
# Sends keys through a virtual keyboard of their own. The compositor gives
# the window that keyboard first; keys sent at once may arrive before it
# does, so they wait a moment.
keys() {
  run wtype -s 300 "$@"
}
# Waits up to 10 s for the board to show the board text with the frame as given.
expect() {
  local want="$2" got=""
  for _ in $(seq 40); do
    got=$(look "$1")
    [ "$got" = "$want" ] && return 0
    sleep 0.25
  done
  fail "$3: the screen shows \"$got\", expected \"$want\""
}

# Board texts: the columns from the left, each from the top.
E=++++++++
START=$E$E$E+++wb++++++bw+++$E$E$E
expect "$START" "FRAME none SHOWN" "the board at the start"
# The arrow keys move the frame from the cursor cell (0, 0); up stops at the edge.
keys -k Right -k Down
expect "$START" "FRAME 1 1 SHOWN" "Right, Down"
keys -k Up -k Up -k Right
expect "$START" "FRAME 2 0 SHOWN" "Up, Up, Right"

# F3 frames one of light's four opening moves; Enter plays it.
keys -k F3
hint=""
for _ in $(seq 40); do
  hint=$(look "$START")
  [ "$hint" != "FRAME 2 0 SHOWN" ] && break
  sleep 0.25
done
case "$hint" in
  "FRAME 4 2 SHOWN") after=$E$E$E+++wb+++++www+++$E$E$E ;;
  "FRAME 5 3 SHOWN") after=$E$E$E+++wb++++++ww++++++w++++$E$E ;;
  "FRAME 2 4 SHOWN") after=$E$E++++w++++++ww++++++bw+++$E$E$E ;;
  "FRAME 3 5 SHOWN") after=$E$E$E+++www+++++bw+++$E$E$E ;;
  *) fail "F3: the screen shows \"$hint\", not the frame on one of light's opening moves" ;;
esac
keys -k Return
expect "$after" "${hint% SHOWN} SHOWN" "Enter after the hint"
echo "the board is shown opaque; arrows, F3 and Enter work on Wayland"
