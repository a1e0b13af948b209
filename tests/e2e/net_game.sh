#!/usr/bin/env bash
# Two copies of the game play one whole network game over the loopback, each
# on a virtual display of its own, driven from outside with xdotool as a user
# would: A calls B as NAME:PORT (Сеть -> Вызвать, F5), B accepts the call,
# each sends the other a text (F7), and the two play a game of random legal
# moves to the final dialog. After every move the mover asks for the peer's
# board with the key sequence "pelwiz" and the remote board window must show
# the position the rules give; at the end both copies show it, so both boards
# are identical. Fails when any step does not happen in time.
#
# Usage: net_game.sh KANTARI E2E_PROBE
set -euo pipefail

KANTARI=$1
PROBE=$2
SIZE=8
SEED=${KANTARI_E2E_SEED:-3}
export LC_ALL=C.UTF-8
unset XDG_RUNTIME_DIR

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done

work=$(mktemp -d)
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

# Starts a virtual display and sets the variable named $1 to its number.
start_display() {
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/$1.display" 2>"$work/$1.xvfb.log" &
  pids+=($!)
  local tries=0
  while [ ! -s "$work/$1.display" ]; do
    ((++tries < 200)) || fail "display $1 did not start"
    sleep 0.05
  done
  printf -v "$1" '%s' "$(tr -d '\n' <"$work/$1.display")"
}

# xdotool on one display.
on() {
  local display=$1
  shift
  DISPLAY=":$display" timeout 10 xdotool "$@"
}

find_window() { on "$1" search --onlyvisible --name "$2" 2>/dev/null | head -n 1 || true; }

# Prints the id of the first visible window whose title matches, waiting up
# to $4 seconds (default 20).
wait_window() {
  local display=$1 pattern=$2 what=$3 limit=$((${4:-20} * 20)) tries=0 id
  while :; do
    id=$(find_window "$display" "$pattern")
    [ -n "$id" ] && { echo "$id"; return 0; }
    ((++tries < limit)) || { echo "FAIL: $what did not appear" >&2; return 1; }
    sleep 0.05
  done
}

wait_gone() {
  local display=$1 pattern=$2 what=$3 tries=0
  while [ -n "$(find_window "$display" "$pattern")" ]; do
    ((++tries < 200)) || fail "$what did not close"
    sleep 0.05
  done
}

focus() { on "$1" windowfocus --sync "$2"; }

# Starts copy $1 on display $2 listening on port $3, with its own settings.
start_copy() {
  mkdir -p "$work/$1"
  cat >"$work/$1/kantari.ini" <<INI
[net]
port=$3
[options]
gamet=human
level=1
sndef=no
anief=no
usetr=no
brdim=$SIZE
callw=yes
call8=yes
INI
  DISPLAY=":$2" XDG_CONFIG_HOME="$work/$1" QT_QPA_PLATFORM=xcb "$KANTARI" >"$work/$1.log" 2>&1 &
  pids+=($!)
}

# The screen position of the middle of cell (0, 0) and the cell size: the
# arrow keys put the pointer on the middle of the cell they move to.
calibrate() {
  local display=$1 main=$2 prefix=$3 x0 y0 x1 y1
  focus "$display" "$main"
  on "$display" key --delay 5 Left Left Left Left Left Left Left Left Left Up Up Up Up Up Up Up Up Up
  sleep 0.3
  eval "$(on "$display" getmouselocation --shell | sed -n 's/^\([XY]\)=/\1=/p')"
  x0=$X y0=$Y
  on "$display" key Right Down
  sleep 0.3
  eval "$(on "$display" getmouselocation --shell | sed -n 's/^\([XY]\)=/\1=/p')"
  x1=$X y1=$Y
  [ $((x1 - x0)) -gt 10 ] && [ $((x1 - x0)) -eq $((y1 - y0)) ] || fail "arrow keys did not move the pointer on $prefix"
  printf -v "${prefix}_X0" '%s' "$x0"
  printf -v "${prefix}_Y0" '%s' "$y0"
  printf -v "${prefix}_CELL" '%s' "$((x1 - x0))"
}

# Copy $1's view of the peer's board: the key sequence, then the remote board
# window read square by square, until it shows $2 (10 seconds at most).
expect_peer_board() {
  local side=$1 expected=$2 display main id got="" tries=0
  display=$(display_of "$side")
  main=$(main_of "$side")
  while :; do
    if ((tries % 30 == 0)); then
      focus "$display" "$main"
      on "$display" type --delay 10 pelwiz
    fi
    id=$(find_window "$display" '^R_BRD$')
    if [ -n "$id" ]; then
      got=$(DISPLAY=":$display" "$PROBE" board "$id" "$SIZE" 2>/dev/null || true)
      [ "$got" = "$expected" ] && return 0
    fi
    ((++tries < 200)) || fail "copy $side sees the peer's board $got, expected $expected"
    sleep 0.05
  done
}

display_of() { [ "$1" = A ] && echo "$DA" || echo "$DB"; }
main_of() { [ "$1" = A ] && echo "$MAIN_A" || echo "$MAIN_B"; }

# The information dialog (a pass, the end of the game) on both copies: wait
# for it and close it with Enter.
close_info_dialogs() {
  local side display id
  for side in A B; do
    display=$(display_of "$side")
    id=$(wait_window "$display" '^Информация\.\.\.$' "the information dialog ($1) on copy $side" 10)
    focus "$display" "$id"
    on "$display" key Return
    wait_gone "$display" '^Информация\.\.\.$' "the information dialog on copy $side"
  done
}

# The log of the message window that is open on a display, through the
# clipboard; the window is closed afterwards with Esc.
read_message_log() {
  local display=$1 id=$2
  focus "$display" "$id"
  on "$display" key shift+Tab ctrl+a ctrl+c
  sleep 0.2
  DISPLAY=":$display" "$PROBE" clipboard
  on "$display" key Escape
  wait_gone "$display" '^Отправить сообщение\.\.\.$' "the message window"
}

# --- two copies, each on its own display and port
PORT_A=$("$PROBE" freeport)
PORT_B=$("$PROBE" freeport)
[ "$PORT_A" != "$PORT_B" ] || PORT_B=$("$PROBE" freeport)
start_display DA
start_display DB
start_copy A "$DA" "$PORT_A"
start_copy B "$DB" "$PORT_B"
MAIN_A=$(wait_window "$DA" '^Кантари$' "the main window of copy A" 30)
MAIN_B=$(wait_window "$DB" '^Кантари$' "the main window of copy B" 30)
log "both copies are up (ports $PORT_A and $PORT_B)"

# --- A calls B as NAME:PORT; B accepts
focus "$DA" "$MAIN_A"
on "$DA" key F5
dialog=$(wait_window "$DA" '^Вызвать игрока$' "the call dialog")
focus "$DA" "$dialog"
on "$DA" type --delay 10 "localhost:$PORT_B"
on "$DA" key Return
request=$(wait_window "$DB" '^Подтверждение вызова$' "the incoming-call dialog on copy B")
focus "$DB" "$request"
on "$DB" key Return
wait_window "$DA" "^Кантари \\+ LOCALHOST:$PORT_B\$" "copy A's caption naming the called copy" >/dev/null
wait_window "$DB" '^Кантари \+ ' "copy B's caption naming the caller" >/dev/null
log "call accepted"

# --- one text each way
focus "$DA" "$MAIN_A"
on "$DA" key F7
id=$(wait_window "$DA" '^Отправить сообщение\.\.\.$' "the message window of copy A")
focus "$DA" "$id"
on "$DA" type --delay 10 "Hello from A"
on "$DA" key Return
id=$(wait_window "$DB" '^Отправить сообщение\.\.\.$' "the message window opened by copy A's text on copy B")
focus "$DB" "$id"
on "$DB" type --delay 10 "Hi from B"
on "$DB" key Return
wait_gone "$DB" '^Отправить сообщение\.\.\.$' "copy B's message window"
id=$(wait_window "$DA" '^Отправить сообщение\.\.\.$' "the message window opened by copy B's text on copy A")
log_a=$(read_message_log "$DA" "$id")
[ "$log_a" = $'<<Hello from A\n>>Hi from B' ] || fail "copy A's message log reads: $log_a"
focus "$DB" "$MAIN_B"
on "$DB" key F7
id=$(wait_window "$DB" '^Отправить сообщение\.\.\.$' "the message window of copy B")
log_b=$(read_message_log "$DB" "$id")
[ "$log_b" = $'>>Hello from A\n<<Hi from B' ] || fail "copy B's message log reads: $log_b"
log "texts exchanged both ways"

# --- the game: A plays light (it moves first), B dark
calibrate "$DA" "$MAIN_A" A
calibrate "$DB" "$MAIN_B" B
"$PROBE" game "$SIZE" "$SEED" >"$work/game.txt"
moves=0
passes=0
final=""
while read -r -u 4 word a b c; do
  case "$word" in
    MOVE)
      side=$([ "$a" = L ] && echo A || echo B)
      display=$(display_of "$side")
      eval "x0=\$${side}_X0 y0=\$${side}_Y0 cell=\$${side}_CELL"
      on "$display" mousemove $((x0 + b * cell)) $((y0 + c * cell)) click 1
      mover=$side
      moves=$((moves + 1))
      ;;
    BOARD)
      expected=$a
      final=$a
      # A pass or the end shows its dialog on both copies first.
      next=$(sed -n "$((moves * 2 + passes + 1))p" "$work/game.txt" | cut -d' ' -f1)
      if [ "$next" = PASS ] || [ "$next" = END ]; then close_info_dialogs "$next"; fi
      expect_peer_board "$mover" "$expected"
      ;;
    PASS) passes=$((passes + 1)) ;;
    END) ;;
  esac
done 4<"$work/game.txt"
log "$moves moves played, $passes passes, the final dialog shown on both copies"

# --- both boards hold the final position
expect_peer_board A "$final"
expect_peer_board B "$final"
log "both copies hold the final position $final"
echo "PASS: a whole network game between two copies in $((SECONDS - start)) s"
