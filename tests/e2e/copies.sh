# shellcheck shell=bash
# Driving real copies of the game on virtual displays, for the end-to-end
# checks (sourced): each copy has a side name, a display of its own, a
# settings folder and, when NETNS[SIDE] names one, a network namespace it
# runs in with its display and the keys sent to it.
#
# Needs KANTARI (the program) and PROBE (e2e_probe); SIZE the board size.
# Sets up the work folder and a cleanup that stops what was started; a
# caller adds its own cleanup steps to CLEANUP.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done

declare -A NETNS=()
# The players of a game, light first: sides the pass and end dialogs show on.
PLAYERS=(A B)
CLEANUP=()

# Runs a command in side $1's namespace, if it has one.
in_ns() {
  local side=$1
  shift
  if [ -n "${NETNS[$side]:-}" ]; then ip netns exec "${NETNS[$side]}" "$@"; else "$@"; fi
}

# Sets NSRUN to the words that put a command into side $1's namespace:
# for commands started in the background, whose process id must be the
# command's own ("ip netns exec" becomes the command).
ns_run() {
  NSRUN=()
  if [ -n "${NETNS[$1]:-}" ]; then NSRUN=(ip netns exec "${NETNS[$1]}"); fi
}

work=$(mktemp -d)
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
pids=()
cleanup() {
  local status=$? log step
  if [ "$status" -ne 0 ]; then
    for log in "$work"/*.log; do
      [ -s "$log" ] && { echo "--- $(basename "$log"):"; tail -n 20 "$log"; }
    done
  fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  for step in "${CLEANUP[@]}"; do eval "$step" || true; done
  rm -rf "$work"
}
trap cleanup EXIT

start=$SECONDS
log() { echo "[$((SECONDS - start))s] $*"; }

declare -A SCREEN MAIN X0 Y0 CELL REMOTE

# Starts a virtual display for copy $1.
start_display() {
  ns_run "$1"
  "${NSRUN[@]}" Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/$1.display" 2>"$work/$1.xvfb.log" &
  pids+=($!)
  local tries=0
  while [ ! -s "$work/$1.display" ]; do
    ((++tries < 200)) || fail "the display of copy $1 did not start"
    sleep 0.05
  done
  SCREEN[$1]=$(tr -d '\n' <"$work/$1.display")
}

# xdotool on the display of copy $1; focusing waits, so it has a time limit.
on() {
  local side=$1
  shift
  DISPLAY=":${SCREEN[$side]}" in_ns "$side" timeout 10 xdotool "$@"
}

find_window() { on "$1" search --onlyvisible --name "$2" 2>/dev/null | head -n 1 || true; }

# Prints the id of the first visible window of copy $1 whose title matches
# $2, waiting up to $4 seconds (default 20).
wait_window() {
  local side=$1 pattern=$2 what=$3 limit=$((${4:-20} * 20)) tries=0 id
  while :; do
    id=$(find_window "$side" "$pattern")
    [ -n "$id" ] && { echo "$id"; return 0; }
    ((++tries < limit)) || { echo "FAIL: $what did not appear" >&2; return 1; }
    sleep 0.05
  done
}

wait_gone() {
  local side=$1 pattern=$2 what=$3 tries=0
  while [ -n "$(find_window "$side" "$pattern")" ]; do
    ((++tries < 200)) || fail "$what did not close"
    sleep 0.05
  done
}

# Starts copy $1 listening on port $2, with settings of its own; $3, when
# given, is added to them. ANIMATION (yes or no, default no) switches the
# disc animation.
start_copy() {
  mkdir -p "$work/$1"
  cat >"$work/$1/kantari.ini" <<INI
[net]
port=$2
[options]
gamet=human
level=1
sndef=no
anief=${ANIMATION:-no}
usetr=no
brdim=$SIZE
callw=yes
call8=yes
${3:-}
INI
  run_copy "$1"
}

# Starts copy $1 again with the settings it has; PID[$1] is its process.
declare -A PID
run_copy() {
  ns_run "$1"
  DISPLAY=":${SCREEN[$1]}" XDG_CONFIG_HOME="$work/$1" "${NSRUN[@]}" "$KANTARI" >>"$work/$1.log" 2>&1 &
  pids+=($!)
  PID[$1]=$!
}

pointer() { on "$1" getmouselocation --shell | sed -n 's/^\([XY]\)=\(.*\)/\2/p' | tr '\n' ' '; }

# The screen position of the middle of cell (0, 0) of copy $1 and the cell
# size: the arrow keys put the pointer on the middle of the cell they reach.
# Measured again when the pointer had not settled.
calibrate() {
  local side=$1 x0 y0 x1 y1 attempt
  for attempt in 1 2 3; do
    on "$side" windowfocus --sync "${MAIN[$side]}" key --delay 5 \
      Left Left Left Left Left Left Left Left Left Up Up Up Up Up Up Up Up Up
    sleep 0.3
    read -r x0 y0 <<<"$(pointer "$side")"
    on "$side" key Right Down
    sleep 0.3
    read -r x1 y1 <<<"$(pointer "$side")"
    if [ $((x1 - x0)) -gt 10 ] && [ $((x1 - x0)) -eq $((y1 - y0)) ]; then
      X0[$side]=$x0 Y0[$side]=$y0 CELL[$side]=$((x1 - x0))
      return 0
    fi
  done
  fail "the arrow keys did not move the pointer from cell to cell on copy $side"
}

click_cell() {
  local side=$1 x=$2 y=$3
  on "$side" mousemove $((X0[$side] + x * CELL[$side])) $((Y0[$side] + y * CELL[$side])) click 1
}

# Copy $1's view of the peer's board: the key sequence typed into its main
# window, then its remote board window read square by square until it shows
# $2. Asks up to three times.
expect_peer_board() {
  local side=$1 expected=$2 shown="" attempt
  for attempt in 1 2 3; do
    on "$side" windowfocus --sync "${MAIN[$side]}" type --delay 10 pelwiz
    [ -n "${REMOTE[$side]:-}" ] ||
      REMOTE[$side]=$(wait_window "$side" '^R_BRD$' "the remote board window of copy $side" 10)
    shown=$(DISPLAY=":${SCREEN[$side]}" in_ns "$side" "$PROBE" board "${REMOTE[$side]}" "$SIZE" "$expected" 3000) && return 0
  done
  fail "copy $side sees the peer's board $shown, expected $expected"
}

# The information dialog (a pass, the end of the game) on both copies: wait
# for it and close it with Enter.
close_info_dialogs() {
  local side id
  for side in "${PLAYERS[@]}"; do
    id=$(wait_window "$side" '^Информация\.\.\.$' "the information dialog ($1) on copy $side" 10)
    on "$side" windowfocus --sync "$id" key Return
    wait_gone "$side" '^Информация\.\.\.$' "the information dialog on copy $side"
  done
}

# Waits for the message window of copy $1 and sends the text $2 from it.
send_text() {
  local id
  id=$(wait_window "$1" '^Отправить сообщение\.\.\.$' "the message window of copy $1")
  on "$1" windowfocus --sync "$id" type --delay 10 "$2"
  on "$1" key Return
  wait_gone "$1" '^Отправить сообщение\.\.\.$' "the message window of copy $1"
}

# The log of the message window of copy $1, read through the clipboard,
# must be $2; the window is closed with Esc afterwards.
expect_message_log() {
  local id text="" tries=0
  id=$(wait_window "$1" '^Отправить сообщение\.\.\.$' "the message window of copy $1")
  on "$1" windowfocus --sync "$id" key shift+Tab ctrl+a ctrl+c
  until [ "$text" = "$2" ]; do
    ((++tries < 40)) || fail "copy $1's message log reads: $text"
    sleep 0.1
    text=$(DISPLAY=":${SCREEN[$1]}" in_ns "$1" "$PROBE" clipboard)
  done
  on "$1" key Escape
  wait_gone "$1" '^Отправить сообщение\.\.\.$' "the message window of copy $1"
}

# Plays the random game of seed SEED to its end: the first player of
# PLAYERS plays light, the second dark. After each move the mover checks
# the peer's board; sets FINAL to the last position.
play_game() {
  local light=${PLAYERS[0]} dark=${PLAYERS[1]} game word a b c next i mover
  mapfile -t game < <("$PROBE" game "$SIZE" "$SEED")
  MOVES=0 PASSES=0 FINAL=""
  for ((i = 0; i < ${#game[@]}; ++i)); do
    read -r word a b c <<<"${game[i]}"
    case "$word" in
      MOVE)
        mover=$([ "$a" = L ] && echo "$light" || echo "$dark")
        click_cell "$mover" "$b" "$c"
        MOVES=$((MOVES + 1))
        ;;
      BOARD)
        FINAL=$a
        # A pass or the end shows its dialog on both copies first.
        next=${game[i + 1]:-}
        if [ "$next" = PASS ] || [ "$next" = END ]; then close_info_dialogs "$next"; fi
        expect_peer_board "$mover" "$FINAL"
        ;;
      PASS) PASSES=$((PASSES + 1)) ;;
    esac
  done
}
