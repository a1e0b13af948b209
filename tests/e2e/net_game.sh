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

# The disc animation is on, as users play.
ANIMATION=yes

# shellcheck source=copies.sh
source "$(dirname "$0")/copies.sh"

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

# --- B presses F2 while A's first move is still being shown on A: A's move
# belongs to the game B has left, so both boards are back at the start
first_move=$("$PROBE" game "$SIZE" "$SEED")
read -r _ _ fx fy <<<"${first_move%%$'\n'*}"
START=$(printf '+%.0s' {1..27})wb$(printf '+%.0s' {1..6})bw$(printf '+%.0s' {1..27})
click_cell A "$fx" "$fy"
sleep 0.25
on B windowfocus --sync "${MAIN[B]}" key F2
sleep 2
expect_peer_board A "$START"
expect_peer_board B "$START"
log "a new game pressed during the other copy's move left both boards at the start"
play_game
log "$MOVES moves played, $PASSES passes, the final dialog shown on both copies"

# --- both boards hold the final position
expect_peer_board A "$FINAL"
expect_peer_board B "$FINAL"
log "both copies hold the final position $FINAL"
echo "PASS: a whole network game between two copies in $((SECONDS - start)) s"
