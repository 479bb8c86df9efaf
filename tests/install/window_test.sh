#!/usr/bin/env bash
# The window as a desktop sees it, on a virtual X display: its class is the menu entry's
# StartupWMClass and its icon is set; with an empty asset folder it shows a readable message instead
# of the game and ends with status 4.
set -euo pipefail
game="$1"
source="$2"
for tool in Xvfb xwininfo xprop convert; do
    if ! command -v "$tool" > /dev/null; then
        echo "SKIPPED: $tool is not installed (Debian packages xvfb, x11-utils, imagemagick: scripts/install-deps.sh test)"
        exit 77
    fi
done
work="$(mktemp -d)"
server=""
cleanup() {
    if [ -n "$server" ]; then kill "$server" 2> /dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
# A sanitizer build's leak check sees what the system's desktop libraries keep for the process' life.
printf 'leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\n' > "$work/leaks.supp"
export LSAN_OPTIONS="suppressions=$work/leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
display=":$((100 + $$ % 800))"
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
server=$!
export DISPLAY="$display"
for _ in $(seq 50); do xwininfo -root > /dev/null 2>&1 && break; sleep 0.1; done

# The id of the window titled $1, waited for up to five seconds.
window_titled() {
    for _ in $(seq 50); do
        local id
        id="$(xwininfo -root -tree | grep -F "\"$1\": (" | awk '{ print $1 }' | head -n 1)"
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.1
    done
    echo "no window titled '$1' appeared" >&2
    return 1
}

expected_class="$(sed -n 's/^StartupWMClass=//p' "$source/packaging/org.vorlentide.Vorlentide.desktop")"
test -n "$expected_class"

printf 'wait 3\nquit\n' > "$work/wait.txt"
"$game" --script "$work/wait.txt" --settings "$work/settings" 2> "$work/game.log" &
game_pid=$!
id="$(window_titled Vorlentide)"
class="$(xprop -id "$id" WM_CLASS)"
icon="$(xprop -id "$id" -len 12 -f _NET_WM_ICON 32c _NET_WM_ICON)"
wait "$game_pid"
[ "$class" = "WM_CLASS(STRING) = \"$expected_class\", \"$expected_class\"" ] || {
    echo "the window's class is $class, the menu entry's StartupWMClass $expected_class"; exit 1; }
[[ "$icon" =~ =\ ([0-9]+),\ ([0-9]+) ]] && [ "${BASH_REMATCH[1]}" -ge 16 ] || {
    echo "the window has no icon: $icon"; exit 1; }

mkdir "$work/empty"
status=0
"$game" --assets "$work/empty" --settings "$work/settings" 2> "$work/problem.log" &
game_pid=$!
id="$(window_titled "Vorlentide cannot start")"
sleep 0.5
import -window "$id" "$work/problem.png"
kill -TERM "$game_pid"
wait "$game_pid" || status=$?
[ "$status" -eq 4 ] || { echo "ended with $status, not 4"; cat "$work/problem.log"; exit 1; }
grep -q "is empty" "$work/problem.log"
# Dark text on the light card: some of the window, but not most of it, is ink.
ink="$(convert "$work/problem.png" -colorspace Gray -threshold 50% -format '%[fx:1-mean]' info:)"
awk -v ink="$ink" 'BEGIN { exit !(ink > 0.01 && ink < 0.3) }' || {
    echo "the message window shows no readable text (share of dark pixels $ink)"; exit 1; }
echo "window class $class, icon ${BASH_REMATCH[1]} px; the missing assets are said in a window ($ink ink)"
