#!/usr/bin/env bash
# A user's first edit with the portable Windows program, under Wine on an X
# server of its own: vantorel.exe, unpacked from the zip, is started on a
# game folder given on its command line; the window must show at the form's
# size (518x384); a click on the first level file and one on ">" must add it
# to the game mode's level list, and "LevelList.ini" and "vantorel.ini"
# (beside the program, as the zip keeps it) must hold exactly the bytes
# expected. The clicks come from xdotool, as a user's would.
# Usage: windows-scenario.sh <zip> <wine prefix>   (run by test-windows.sh)
set -euo pipefail
zip="$1"
prefix="$2"

if [ -z "${VANTOREL_SCENARIO_DISPLAY:-}" ]; then
    # An X server of our own; the whole scenario ends within two minutes.
    exec timeout -k 10 120 xvfb-run -a -s "-screen 0 1024x768x24" \
        env VANTOREL_SCENARIO_DISPLAY=1 "$0" "$@"
fi

export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
place="$prefix/drive_c/vantorel-scenario"
rm -rf "$place"
mkdir -p "$place/Ferrox2"
(cd "$place" && cmake -E tar xf "$zip")

# Two level files, titled in their header (32 bytes at offset 188), and a
# level list of one game mode.
level() {
    { head -c 188 /dev/zero | tr '\0' x; printf '%s' "$1"; head -c $((32 - ${#1})) /dev/zero
      head -c 292 /dev/zero | tr '\0' x; } >"$place/Ferrox2/$2"
}
level Alpha a.qlv
level Beta b.qlv
printf '[CTF]\r\n001=b.qlv\r\n' >"$place/Ferrox2/LevelList.ini"

fail() {
    echo "windows scenario: $*" >&2
    exit 1
}

"$wine" 'C:\vantorel-scenario\vantorel\vantorel.exe' -platform windows 'C:\vantorel-scenario\Ferrox2' &
program=$!
trap 'kill $program 2>/dev/null || true' EXIT

window="$(timeout 60 xdotool search --sync --name '^Vantorel$' | head -n 1)" || fail "no window"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 518 ] && [ "$HEIGHT" = 384 ] || fail "the window is ${WIDTH}x$HEIGHT, not 518x384"

# The folder is remembered once it is applied, in the same step that fills
# the file browser.
settings="$place/vantorel/vantorel.ini"
for _ in $(seq 60); do
    [ -f "$settings" ] && break
    sleep 0.5
done
[ -f "$settings" ] || fail "the folder was never applied"
sleep 1

# The first row of the file browser, then ">" on the window's middle line.
xdotool mousemove $((X + 48)) $((Y + 176)) click 1
sleep 0.5
xdotool mousemove $((X + 259)) $((Y + 220)) click 1

expected="$(printf '[CTF]\r\n001=b.qlv\r\n002=a.qlv\r\n' | od -An -c)"
for _ in $(seq 40); do
    [ "$(od -An -c "$place/Ferrox2/LevelList.ini")" = "$expected" ] && break
    sleep 0.5
done
if [ "$(od -An -c "$place/Ferrox2/LevelList.ini")" != "$expected" ]; then
    echo "LevelList.ini holds:" >&2
    od -c "$place/Ferrox2/LevelList.ini" >&2
    fail "\">\" did not add a.qlv"
fi
[ "$(od -An -c "$settings")" = "$(printf '[Vantorel]\r\nFerroxDir=C:\\vantorel-scenario\\Ferrox2\r\n' | od -An -c)" ] ||
    { od -c "$settings" >&2; fail "vantorel.ini does not remember the folder"; }

# Alt+F4 closes the window, and the program ends by itself.
xdotool key alt+F4
for _ in $(seq 20); do
    kill -0 $program 2>/dev/null || break
    sleep 0.5
done
kill -0 $program 2>/dev/null && fail "the program did not end after Alt+F4"
wait $program || fail "the program ended with exit code $?"
trap - EXIT
# Wine's own helpers (its desktop process) go with this X server.
/usr/lib/wine/wineserver -k
rm -rf "$place"
echo "windows scenario: the window shows at 518x384, and \">\" wrote LevelList.ini exactly"
