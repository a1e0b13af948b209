#!/usr/bin/env bash
# The real program under a virtual display with a window manager: every
# window's title is exactly its own caption, with nothing appended.
# Usage: window_titles.sh PATH-TO-KANTARI
set -uo pipefail
KANTARI="$1"
if [ -z "${KANTARI_E2E_INNER:-}" ]; then
  export KANTARI_E2E_INNER=1
  exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$@"
fi
unset QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$XDG_CONFIG_HOME"' EXIT
printf '[options]\nanief=no\ngamet=human\n' > "$XDG_CONFIG_HOME/kantari.ini"
openbox >/dev/null 2>&1 &
sleep 1
"$KANTARI" >/dev/null 2>&1 &

# Waits up to 10 s for a window of exactly this title.
wait_for() {
  for _ in $(seq 100); do
    local id
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  echo "no window titled \"$1\"; titles now:" >&2
  xdotool search --onlyvisible --name . 2>/dev/null | while read -r w; do xdotool getwindowname "$w"; done >&2
  return 1
}

failed=0
main=$(wait_for "Кантари") || exit 1
# Each key opens a window; Escape closes it again.
for pair in "F4|Настройки" "F1|О игре..." "ctrl+l|Загрузить партию..." "ctrl+s|Сохранить партию..."; do
  key=${pair%%|*} title=${pair#*|}
  xdotool windowfocus --sync "$main"
  xdotool key "$key"
  if id=$(wait_for "$title"); then
    # The name the window manager shows, in full.
    shown=$(xprop -id "$id" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
    if [ "$shown" != "$title" ]; then
      echo "window \"$title\" is shown as \"$shown\"" >&2
      failed=1
    fi
    xdotool windowfocus --sync "$id"
    xdotool key Escape
    sleep 0.5
  else
    failed=1
  fi
done
xdotool windowfocus --sync "$main"
xdotool key alt+x
exit $failed
