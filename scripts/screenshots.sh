#!/usr/bin/env bash
# Takes the README's pictures of the module on the demo database, driven the way a user drives
# it: kavlo-host opens the balance sheet screen under Xvfb, and xdotool types the entries, opens
# the warehouse search, picks a warehouse and presses "Visualiza". Run after scripts/build.sh;
# needs xvfb, xdotool, x11-apps (xwd) and imagemagick.
#   scripts/screenshots.sh [OUT_DIR]     (default: docs)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs}
demo=build/demo
[ -f "$demo/main.db" ] || build/bin/kavlo-suite create --sqlite "$demo" --demo >/dev/null
export LANG=pt_BR.UTF-8 LC_ALL=
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"

display=:$((50 + RANDOM % 40))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp &
xvfb=$!
export DISPLAY=$display
host=
cleanup() {
    [ -n "$host" ] && kill "$host" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
sleep 1

# xdotool's patterns match bytes: titles are found by their plain-ASCII part.
window() { xdotool search --sync --onlyvisible --name "$1" | head -n 1; }
shot() { # WINDOW FILE
    xwd -silent -id "$1" | convert xwd:- "$out/$2"
    echo "$out/$2"
}
keys() { xdotool key --delay 40 "$@"; sleep 0.3; }

build/bin/kavlo-host --location "sqlite:$demo" --user KAVLO &
host=$!
screen=$(window 'Patrimonial \(Financeiro\)$')
xdotool windowfocus --sync "$screen"
sleep 0.5
# Empresa Local, Empresa, then the period, the base date and warehouse 4.
keys Tab Tab ctrl+a 0 1 0 1 2 0 2 6 Tab ctrl+a 3 1 1 2 2 0 2 6 Tab ctrl+a 3 1 1 2 2 0 2 6 Tab 4
# The search button beside the warehouse box.
xdotool mousemove --window "$screen" 206 167 click 1
search=$(window '^Pesquisa')
sleep 0.8
shot "$search" screen-search.png
keys 2 Return
sleep 0.5
shot "$screen" screen.png
xdotool windowfocus --sync "$screen"
keys alt+v
preview=$(window '^Visualiza')
sleep 2
shot "$preview" screen-preview.png
# A double click on the line "DUPLICATA MERCANTIL" opens the records behind it.
xdotool mousemove --window "$preview" 300 386 click --repeat 2 --delay 80 1
detail=$(window '^Registros')
sleep 1
shot "$detail" screen-detail.png
keys Escape
sleep 0.5
keys Escape
sleep 0.5
xdotool windowfocus --sync "$screen"
keys alt+s
wait "$host"
host=
