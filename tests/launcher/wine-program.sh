#!/bin/bash
# Runs the Windows launcher under wine in a fresh prefix and checks that it installed
# the built page in wine's roaming application-data folder, had it opened (wine passes
# it on to the stand-in for the host's xdg-open) and exited with 0.
# Usage: wine-program.sh <Varnok-Compta.exe> <built page>
set -eu
program=$1 page=$2
source "$(dirname "$0")/wine-prefix.sh"
timeout 120 wine "$program" || fail "exit status $? instead of 0"
# The page is opened by other wine processes; they finish before anything is checked.
timeout 60 wineserver -w
shopt -s nullglob
installed=("$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Varnok24/"Varnok Compta"/2.2/Varnok-Compta.html)
[ ${#installed[@]} = 1 ] || fail "no page installed under the roaming application-data folder"
cmp "$page" "${installed[0]}" || fail "the installed page differs from the built page"
leftovers=("${installed[0]%/*}"/varnok-*.tmp)
[ ${#leftovers[@]} = 0 ] || fail "temporary files left: ${leftovers[*]}"
[ -e "$wine_root/bin/xdg-open.runs" ] || fail "the page was not handed to the browser"
opened=$(cat "$wine_root/bin/xdg-open.runs")
[[ $opened == file://*/AppData/Roaming/Varnok24/Varnok%20Compta/2.2/Varnok-Compta.html ]] || fail "the browser was asked to open $opened"
echo "installed ${installed[0]#"$WINEPREFIX"/} and opened $opened"
