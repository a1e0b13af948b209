#!/usr/bin/env bash
# Network play across a small internet made of network namespaces: a "home"
# namespace with copy H of the game behind a "router" namespace that
# masquerades the home's IPv4 (nftables) and runs miniupnpd, and an
# "outside" namespace with copy O. IPv6 is routed without translation, as
# home connections have it. Driven with xdotool as a user would:
#
#   1. with port mapping off, O's call to the router's outside address fails;
#   2. O calls H's IPv6 address as [ADDRESS]:PORT, H accepts, one move each way;
#   3. H switches "Открыть порт на роутере" on: the mapping appears on the
#      router, "Мой адрес" offers the router's outside address and H's IPv6
#      address, and O's call to the outside address reaches H; a whole game
#      is played; when H ends, the mapping is gone and the setting is kept;
#      a short lease is renewed while held (and one not renewed lapses);
#   4. with UPnP off on the router, H started again maps the port by
#      NAT-PMP, and removes it when it ends.
#
# The outside addresses look public (miniupnpd refuses private ones) but
# exist only between these namespaces. Needs root; skipped (exit 77) without
# it or where namespaces cannot be made. The namespaces are removed at the
# end, whatever happens.
#
# Usage: internet_game.sh KANTARI E2E_PROBE
set -euo pipefail

KANTARI=$1
PROBE=$2
SIZE=8
SEED=${KANTARI_E2E_SEED:-1}
export LC_ALL=C.UTF-8
export QT_QPA_PLATFORM=xcb

skip() {
  echo "SKIP: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "making network namespaces needs root"

# shellcheck source=copies.sh
source "$(dirname "$0")/copies.sh"

for tool in ip nft miniupnpd upnpc; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done

PREFIX=${KANTARI_NETNS_PREFIX:-kantari-$$-}
HOME_NS=${PREFIX}home
ROUTER_NS=${PREFIX}router
OUT_NS=${PREFIX}outside
PORT=8173
ROUTER_OUTSIDE=11.22.33.1
HOME_V6=2001:db8:77::2

# Whatever still runs in a namespace ends with it.
remove_ns() {
  ip netns pids "$1" 2>/dev/null | xargs -r kill -9
  ip netns del "$1"
}
ip netns add "$HOME_NS" 2>/dev/null || skip "network namespaces cannot be made here"
CLEANUP+=("remove_ns $HOME_NS")
for ns in "$ROUTER_NS" "$OUT_NS"; do
  ip netns add "$ns" || fail "namespace $ns"
  CLEANUP+=("remove_ns $ns")
done

router() { ip netns exec "$ROUTER_NS" "$@"; }

# --- the wires, the addresses and the routes
ip -n "$HOME_NS" link add eth0 type veth peer name lan0 netns "$ROUTER_NS"
ip -n "$OUT_NS" link add eth0 type veth peer name wan0 netns "$ROUTER_NS"
address() { ip -n "$1" addr add "$3" dev "$2" && ip -n "$1" -6 addr add "$4" dev "$2" nodad && ip -n "$1" link set "$2" up; }
address "$HOME_NS" eth0 192.168.77.2/24 "$HOME_V6/64"
address "$ROUTER_NS" lan0 192.168.77.1/24 2001:db8:77::1/64
address "$ROUTER_NS" wan0 "$ROUTER_OUTSIDE/24" 2001:db8:99::1/64
address "$OUT_NS" eth0 11.22.33.2/24 2001:db8:99::2/64
for ns in "$HOME_NS" "$ROUTER_NS" "$OUT_NS"; do ip -n "$ns" link set lo up; done
ip -n "$HOME_NS" route add default via 192.168.77.1
ip -n "$HOME_NS" -6 route add default via 2001:db8:77::1
ip -n "$OUT_NS" -6 route add default via 2001:db8:99::1
router sysctl -qw net.ipv4.ip_forward=1 net.ipv6.conf.all.forwarding=1

# --- the router: new IPv4 connections from outside pass only where
# miniupnpd lets them; the home's IPv4 leaves masqueraded.
router nft -f - <<'NFT'
table inet filter {
  chain miniupnpd {
  }
  chain prerouting_miniupnpd {
  }
  chain postrouting_miniupnpd {
  }
  chain forward {
    type filter hook forward priority 0; policy drop;
    ct state established,related accept
    iifname "lan0" accept
    meta nfproto ipv6 accept
    jump miniupnpd
  }
  chain prerouting {
    type nat hook prerouting priority -100; policy accept;
    jump prerouting_miniupnpd
  }
  chain postrouting {
    type nat hook postrouting priority 100; policy accept;
    jump postrouting_miniupnpd
    oifname "wan0" meta nfproto ipv4 masquerade
  }
}
NFT

# Starts miniupnpd on the router, with UPnP-IGD when $1 is "yes".
start_miniupnpd() {
  cat >"$work/miniupnpd.conf" <<CONF
ext_ifname=wan0
listening_ip=lan0
enable_upnp=$1
enable_natpmp=yes
secure_mode=yes
system_uptime=yes
uuid=4b6e7461-7269-4000-8000-000000000026
allow 1024-65535 192.168.77.0/24 1024-65535
deny 0-65535 0.0.0.0/0 0-65535
CONF
  : >"$work/miniupnpd.log"
  ip netns exec "$ROUTER_NS" miniupnpd -d -f "$work/miniupnpd.conf" -P "$work/miniupnpd.pid" \
    >"$work/miniupnpd.log" 2>&1 &
  MINIUPNPD=$!
  pids+=("$MINIUPNPD")
  local tries=0
  until grep -q "Listening for NAT-PMP" "$work/miniupnpd.log"; do
    ((++tries < 100)) || fail "miniupnpd did not start"
    sleep 0.05
  done
}

# The router's forwardings of a port (the game's by default), as nftables holds them.
forwardings() { router nft list chain inet filter prerouting_miniupnpd | grep -c "dport ${1:-$PORT}" || true; }

# Waits up to $2 seconds until the router holds $1 forwardings of the port.
expect_forwardings() {
  local tries=0
  until [ "$(forwardings)" -eq "$1" ]; do
    ((++tries < $2 * 10)) || fail "the router holds $(forwardings) forwardings of port $PORT, expected $1 ($3)"
    sleep 0.1
  done
}

# A message box of copy $1 (titled as the main window, but not it): waits
# for it and closes it with Enter.
close_message_box() {
  local side=$1 what=$2 tries=0 id=""
  while [ -z "$id" ]; do
    ((++tries < 200)) || fail "$what did not appear on copy $side"
    sleep 0.05
    id=$(on "$side" search --onlyvisible --name '^Кантари$' 2>/dev/null | grep -vx "${MAIN[$side]}" | head -n 1 || true)
  done
  on "$side" windowfocus --sync "$id" key Return
}

# Copy $1 places a call to $2 from the call dialog.
call() {
  local id
  on "$1" windowfocus --sync "${MAIN[$1]}" key F5
  id=$(wait_window "$1" '^Вызвать игрока$' "the call dialog of copy $1")
  on "$1" windowfocus --sync "$id" key ctrl+a BackSpace type --delay 10 "$2"
  on "$1" key Return
}

visible_windows() { on "$1" search --onlyvisible --class . 2>/dev/null | wc -l; }

# Copy $1 picks the item of its "Сеть" menu with the letter keysym $2,
# once the menu has opened.
net_menu() {
  local before tries=0
  before=$(visible_windows "$1")
  on "$1" windowfocus --sync "${MAIN[$1]}" key alt+Cyrillic_es
  until [ "$(visible_windows "$1")" -gt "$before" ]; do
    ((++tries < 100)) || fail "the network menu of copy $1 did not open"
    sleep 0.05
  done
  on "$1" key "$2"
}

# Copy $1 ends with Alt+X; waits for its process to end.
end_copy() {
  on "$1" windowfocus --sync "${MAIN[$1]}" key alt+x
  local tries=0
  while kill -0 "${PID[$1]}" 2>/dev/null; do
    ((++tries < 200)) || fail "copy $1 did not end"
    sleep 0.05
  done
}

# Starts copy $1 with fresh settings, or with "again" its own kept ones.
start_game_copy() {
  if [ "${2:-}" = again ]; then run_copy "$1"; else start_copy "$1" "$PORT"; fi
  MAIN[$1]=$(wait_window "$1" '^Кантари$' "the main window of copy $1" 30)
}

NETNS[H]=$HOME_NS
NETNS[O]=$OUT_NS
PLAYERS=(O H)
start_miniupnpd yes
start_display H
start_display O
start_game_copy H
start_game_copy O
log "router, home copy and outside copy are up"

# --- 1. no mapping: the router turns the call away
call O "$ROUTER_OUTSIDE"
close_message_box O "the message that the call failed"
[ "$(forwardings)" -eq 0 ] || fail "the router forwards the port with the option off"
log "with port mapping off the call from outside fails"

# --- 2. IPv6, straight through the router
call O "[$HOME_V6]:$PORT"
id=$(wait_window H '^Подтверждение вызова$' "the incoming-call dialog on copy H")
on H windowfocus --sync "$id" key Return
wait_window O "^Кантари \\+ \\[${HOME_V6^^}\\]:$PORT\$" "copy O's caption naming the called copy" >/dev/null
calibrate O
calibrate H
mapfile -t opening < <("$PROBE" game "$SIZE" "$SEED" | head -n 4)
for step in 0 2; do
  read -r _ side x y <<<"${opening[step]}"
  mover=$([ "$side" = L ] && echo O || echo H)
  click_cell "$mover" "$x" "$y"
  expect_peer_board "$mover" "${opening[step + 1]#BOARD }"
done
on O windowfocus --sync "${MAIN[O]}" key ctrl+F6
close_message_box H "the message that the peer left"
log "IPv6 call to [$HOME_V6]:$PORT: one move each way"

# --- 3. mapping on: the router forwards, the address is offered, a game is played
net_menu H Cyrillic_pe
expect_forwardings 1 15 "after switching the mapping on"
net_menu H Cyrillic_em
id=$(wait_window H '^Мой адрес$' "the address window")
for expected in "$ROUTER_OUTSIDE:$PORT" "[$HOME_V6]:$PORT"; do
  shown="" tries=0
  until [ "$shown" = "$expected" ]; do
    ((++tries < 40)) || fail "the address window offers \"$shown\", expected \"$expected\""
    on H windowfocus --sync "$id" key ctrl+a ctrl+c
    sleep 0.1
    shown=$(DISPLAY=":${SCREEN[H]}" in_ns H "$PROBE" clipboard)
  done
  on H key Tab Tab
done
on H key Escape
log "the router forwards port $PORT; \"Мой адрес\" offers $ROUTER_OUTSIDE:$PORT and [$HOME_V6]:$PORT"

call O "$ROUTER_OUTSIDE"
id=$(wait_window H '^Подтверждение вызова$' "the incoming-call dialog on copy H (through the router)")
on H windowfocus --sync "$id" key Return
wait_window O "^Кантари \\+ $ROUTER_OUTSIDE\$" "copy O's caption naming the router" >/dev/null
calibrate O
calibrate H
play_game
log "$MOVES moves played through the router's forwarding, $PASSES passes"
end_copy H
expect_forwardings 0 5 "after the home copy ended"
grep -q '^upnp=yes' "$work/H/kantari.ini" || fail "the setting was not kept: $(cat "$work/H/kantari.ini")"
close_message_box O "the message that the peer left"
log "the home copy ended: the forwarding is gone, upnp=yes kept"

# --- the lease: a forwarding held by the mapper with a lease of 4 s is
# renewed every 2 s and outlives the lease; one of 3 s asked by upnpc and
# never renewed shows that the router does end leases
ip netns exec "$HOME_NS" "$PROBE" map 8174 4 14 >"$work/renewals.txt" 2>&1 &
holder=$!
pids+=("$holder")
ip netns exec "$HOME_NS" upnpc -e lapsing -a 192.168.77.2 8175 8175 TCP 3 >/dev/null 2>&1 ||
  fail "upnpc could not map a port"
[ "$(forwardings 8175)" -eq 1 ] || fail "upnpc's forwarding is not on the router"
# Both discoveries took about 2 s: the probe's lease began about 5 s before
# the check, upnpc's 5 s before.
sleep 5
[ "$(forwardings 8175)" -eq 0 ] || fail "the router kept a lapsed lease"
[ "$(forwardings 8174)" -eq 1 ] || fail "the renewed forwarding is gone: $(cat "$work/renewals.txt")"
wait "$holder" || fail "the mapping probe failed: $(cat "$work/renewals.txt")"
grants=$(grep -c '^mapped UPnP 11.22.33.1 8174 4$' "$work/renewals.txt" || true)
[ "$grants" -ge 4 ] || fail "the 4 s lease was granted $grants times in 14 s: $(cat "$work/renewals.txt")"
[ "$(forwardings 8174)" -eq 0 ] || fail "the forwarding outlived its holder"
log "a 4 s lease granted $grants times in 14 s and removed at the end; a 3 s lease never renewed lapsed"

# --- 4. NAT-PMP only
kill "$MINIUPNPD"
wait "$MINIUPNPD" 2>/dev/null || true
start_miniupnpd no
start_game_copy H again
expect_forwardings 1 15 "by NAT-PMP after the home copy started"
end_copy H
expect_forwardings 0 5 "after the home copy ended again"
log "NAT-PMP: mapped at start, removed at the end"
echo "PASS: calls across the namespaces' internet in $((SECONDS - start)) s"
