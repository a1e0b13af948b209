#!/usr/bin/env bash
# Two copies of the game play one whole network game over the loopback, each
# on a virtual display of its own, driven from outside with xdotool as a user
# would: A calls B as NAME:PORT (Сеть -> Вызвать, F5), B accepts the call,
# each sends the other a text (F7), and the two play a game of random legal
# moves to the final dialog. After every move the mover asks for the peer's
# board with the key sequence "pelwiz" and the remote board window must show
# the position the rules give; at the end both copies show it, so both boards
# are identical. The disc animation is on, as users play; before the game,
# B starts a new game while A's first move is being shown, and both boards
# must then be at the start. Fails when any step does not happen in time.
#
# Usage: net_game.sh KANTARI E2E_PROBE
set -euo pipefail

KANTARI=$1
PROBE=$2
SIZE=8
# A seed whose game has two passes, so their dialogs are crossed too.
SEED=${KANTARI_E2E_SEED:-1}
export LC_ALL=C.UTF-8
# The copies and the probe's window reading run on the virtual displays.
export QT_QPA_PLATFORM=xcb

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done

work=$(mktemp -d)
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
pids=()
cleanup() {
  local status=$?
  if [ "$status" -ne 0 ]; then
    for side in A B; do
      [ -f "$work/$side.log" ] && { echo "--- output of copy $side:"; tail -n 20 "$work/$side.log"; }
    done
  fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start=$SECONDS
log() { echo "[$((SECONDS - start))s] $*"; }

declare -A SCREEN MAIN X0 Y0 CELL REMOTE

# Starts a virtual display for copy $1.
start_display() {
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/$1.display" 2>"$work/$1.xvfb.log" &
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
  DISPLAY=":${SCREEN[$side]}" timeout 10 xdotool "$@"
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

# Starts copy $1 listening on port $2, with settings of its own.
start_copy() {
  mkdir -p "$work/$1"
  cat >"$work/$1/kantari.ini" <<INI
[net]
port=$2
[options]
gamet=human
level=1
sndef=no
anief=yes
usetr=no
brdim=$SIZE
callw=yes
call8=yes
INI
  DISPLAY=":${SCREEN[$1]}" XDG_CONFIG_HOME="$work/$1" "$KANTARI" >"$work/$1.log" 2>&1 &
  pids+=($!)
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
    shown=$(DISPLAY=":${SCREEN[$side]}" "$PROBE" board "${REMOTE[$side]}" "$SIZE" "$expected" 3000) && return 0
  done
  fail "copy $side sees the peer's board $shown, expected $expected"
}

# The information dialog (a pass, the end of the game) on both copies: wait
# for it and close it with Enter.
close_info_dialogs() {
  local side id
  for side in A B; do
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
    text=$(DISPLAY=":${SCREEN[$1]}" "$PROBE" clipboard)
  done
  on "$1" key Escape
  wait_gone "$1" '^Отправить сообщение\.\.\.$' "the message window of copy $1"
}

# --- two copies, each on its own display and port
PORT_A=$("$PROBE" freeport)
PORT_B=$("$PROBE" freeport)
[ "$PORT_A" != "$PORT_B" ] || PORT_B=$("$PROBE" freeport)
start_display A
start_display B
start_copy A "$PORT_A"
start_copy B "$PORT_B"
MAIN[A]=$(wait_window A '^Кантари$' "the main window of copy A" 30)
MAIN[B]=$(wait_window B '^Кантари$' "the main window of copy B" 30)
log "both copies are up (ports $PORT_A and $PORT_B)"

# --- A calls B as NAME:PORT; B accepts
on A windowfocus --sync "${MAIN[A]}" key F5
id=$(wait_window A '^Вызвать игрока$' "the call dialog")
on A windowfocus --sync "$id" type --delay 10 "localhost:$PORT_B"
on A key Return
id=$(wait_window B '^Подтверждение вызова$' "the incoming-call dialog on copy B")
on B windowfocus --sync "$id" key Return
wait_window A "^Кантари \\+ LOCALHOST:$PORT_B\$" "copy A's caption naming the called copy" >/dev/null
wait_window B '^Кантари \+ ' "copy B's caption naming the caller" >/dev/null
log "call accepted"

# --- one text each way: B's window opens by itself on A's text, and A's on B's
on A windowfocus --sync "${MAIN[A]}" key F7
send_text A "Hello from A"
send_text B "Hi from B"
expect_message_log A $'<<Hello from A\n>>Hi from B'
on B windowfocus --sync "${MAIN[B]}" key F7
expect_message_log B $'>>Hello from A\n<<Hi from B'
log "texts exchanged both ways"

# --- the game: A plays light and moves first, B plays dark
calibrate A
calibrate B
mapfile -t game < <("$PROBE" game "$SIZE" "$SEED")

# --- B presses F2 while A's first move is still being shown on A: A's move
# belongs to the game B has left, so both boards are back at the start
read -r _ _ fx fy <<<"${game[0]}"
START=$(printf '+%.0s' {1..27})wb$(printf '+%.0s' {1..6})bw$(printf '+%.0s' {1..27})
click_cell A "$fx" "$fy"
sleep 0.25
on B windowfocus --sync "${MAIN[B]}" key F2
sleep 2
expect_peer_board A "$START"
expect_peer_board B "$START"
log "a new game pressed during the other copy's move left both boards at the start"
moves=0 passes=0 final=""
for ((i = 0; i < ${#game[@]}; ++i)); do
  read -r word a b c <<<"${game[i]}"
  case "$word" in
    MOVE)
      mover=$([ "$a" = L ] && echo A || echo B)
      click_cell "$mover" "$b" "$c"
      moves=$((moves + 1))
      ;;
    BOARD)
      final=$a
      # A pass or the end shows its dialog on both copies first.
      next=${game[i + 1]:-}
      if [ "$next" = PASS ] || [ "$next" = END ]; then close_info_dialogs "$next"; fi
      expect_peer_board "$mover" "$final"
      ;;
    PASS) passes=$((passes + 1)) ;;
  esac
done
log "$moves moves played, $passes passes, the final dialog shown on both copies"

# --- both boards hold the final position
expect_peer_board A "$final"
expect_peer_board B "$final"
log "both copies hold the final position $final"
echo "PASS: a whole network game between two copies in $((SECONDS - start)) s"
